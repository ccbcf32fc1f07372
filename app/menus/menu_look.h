// How menus look: the colour set ("menuStyle") and the background effect
// ("videoFx" with "alphaconst", "alphamain", "alphagrad" and the "texture"
// picture). Read once at start-up (on first use) and again after every
// settings change; menus opened later take the new look. GUI thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>

namespace sv::controls {
class TSList;
}

namespace sv::app {

enum class MenuEffect { None = 0, Uniform = 1, Gradient = 2, Texture = 3, DynamicUniform = 4 };

struct MenuLook {
    int colourSet = 0;  // 0, 1 or 2
    MenuEffect effect = MenuEffect::None;
    int alphaConst = 220;  // each within 0-255
    int alphaMain = 180;
    int alphaGrad = 255;
    QImage texture;  // loaded only for MenuEffect::Texture; may be null
};

// The look menus are drawn with now.
const MenuLook& menuLook();
// Reads the settings again. A "menuStyle" outside 0-2 keeps the present
// colour set; "videoFx" outside 0-4 means no effect; the alpha values are
// clamped to 0-255 so that a stored 300 cannot wrap into a transparent menu.
void reloadMenuLook();
// Replaces the look (tests and screenshots).
void setMenuLook(MenuLook look);

int clampedAlpha(int value);

// The seven colours of a set, in the order background, text, selected
// background, selected text, frame, selected frame, current item.
struct MenuColours {
    QColor background, text, selected, selectedText, frame, selectedFrame, current;
};
// Set 0 for any value outside 0-2.
MenuColours menuColours(int colourSet);
void applyMenuColours(controls::TSList& list, int colourSet);

}  // namespace sv::app
