// One skin control: an area of a window, a rectangle or a polygon anchored to
// the window's edges, with a look per state and the action it stands for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/skin/skin_geometry.h"
#include "app/skin/skin_keys.h"
#include "app/skin/skin_tokens.h"
#include "app/skin/skin_values.h"

namespace sv::skin {

enum class SkinCtlKind : uint8_t {
    simple = 0,
    button = 1,
    statebutton = 2,
    header = 3,
    control = 4
};
enum class SkinFill : uint8_t { none = 0, color = 1, bitmap = 2, gradient = 3 };
// The look a control shows; every per-state table is indexed by it.
enum class SkinState : uint8_t { normal = 0, hilite = 1, down = 2, hilitedown = 3 };
enum class SkinShape : uint8_t { rect, polygon };

// A piece of the skin bitmap. A position-only source has its top-left corner
// from the description and takes the control's size when painted.
struct SkinSource {
    SkinRect rect;
    bool positionOnly = false;
    bool operator==(const SkinSource&) const = default;
};

// What a control's bitmap sources default from: the skin's bitmap size and
// its state offsets.
struct SkinSourceDefaults {
    int bitmapWidth = 0, bitmapHeight = 0;
    QPoint hiliteOffset, downOffset, hiliteDownOffset;
};

struct TSkinCtl {
    SkinShape shape = SkinShape::rect;
    AnchoredRect rect;
    std::vector<AnchoredPoint> points;
    std::optional<AnchoredPoint> point;  // the `point` key; none: the bounds' centre

    SkinCtlKind kind = SkinCtlKind::simple;
    std::string action, action1, relaction, onaction, offaction;

    SkinFill fill = SkinFill::bitmap;
    std::array<SkinColor, 4> colors{};
    std::array<SkinSource, 4> sources{};
    std::array<std::array<SkinColor, 4>, 4> gradients{};  // TL, TR, BL, BR per state

    SkinState state = SkinState::normal;
    SkinKeys keys;
    std::string tipText;  // set by the window that shows the control
    int toolId = 0;       // the window's tooltip registration

    // A key of the control's own block, or "".
    std::string value(std::string_view key) const { return keys.value(key); }
};

// A control read from its block's keys.
TSkinCtl readSkinControl(SkinKeys keys, const SkinSourceDefaults& defaults,
                         SkinTokenizer& tokenizer);

}  // namespace sv::skin
