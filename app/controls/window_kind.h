// The kinds of secondary windows: which shared frame description a kind
// loads, whether it can be sized, and which pager strips it shows. The frame
// around the client panel is the same for all of them.
#pragma once

#include <QMargins>
#include <string_view>

namespace sv::controls {

struct WindowKind {
    std::string_view description;  // "dialog.skn", "window.skn" or "sizewin.skn"
    bool sizeable = false;
    bool leftPager = false;
    bool rightPager = false;
};

// Kinds 0 to 6; any other number is kind 0, the dialog frame.
WindowKind windowKind(int kind);

// The frame around the client panel: 4 left, 26 top, 4 right, 4 bottom.
inline constexpr QMargins kFrameMargins{4, 26, 4, 4};

}  // namespace sv::controls
