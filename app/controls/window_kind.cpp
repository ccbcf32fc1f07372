#include "app/controls/window_kind.h"

#include <array>

#include "app/skin/skin_loader.h"

namespace sv::controls {

WindowKind windowKind(int kind) {
    using skin::kDialogSkin, skin::kSizeableWindowSkin, skin::kWindowSkin;
    static constexpr std::array<WindowKind, 7> kKinds{{
        {kDialogSkin, false, false, false},         // about box, message and input boxes
        {kWindowSkin, false, false, false},         // timer
        {kSizeableWindowSkin, true, false, false},  // help, CD database, playlist editors
        {kWindowSkin, false, true, false},          // equaliser
        {kWindowSkin, false, true, true},           // settings
        {kSizeableWindowSkin, true, true, false},   // resource usage, file information
        {kSizeableWindowSkin, true, true, true},
    }};
    return kind >= 0 && size_t(kind) < kKinds.size() ? kKinds[size_t(kind)] : kKinds[0];
}

}  // namespace sv::controls
