/*
 * Holds one process-wide MenuLook. It is read from the settings on the first menuLook call or by
 * reloadMenuLook, or set directly through setMenuLook, which also stops the lazy load from
 * overwriting it. Both paths clamp the alpha values to 0-255. Colour sets are picked by index,
 * with set 0 for any index out of range.
 */
#include "app/menus/menu_look.h"

#include <QString>
#include <algorithm>
#include <array>

#include "app/controls/s_list.h"
#include "app/menus/menu_texture.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

// The colour sets as the settings name them, 0x00BBGGRR words (blue in the
// high byte), kept in that form so they read the same as their definition.
constexpr std::array<std::array<uint32_t, 7>, 3> kColourSets = {{
    {0xFFE0D0, 0x000000, 0x604000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000080},
    {0xE8E4E0, 0x000000, 0xC00060, 0xFFFFFF, 0x000000, 0x600040, 0x800000},
    {0xFFFFFF, 0x000000, 0xE7D3CE, 0x000000, 0x808080, 0xC66931, 0x000080},
}};

QColor fromBgr(uint32_t bgr) {
    // Takes the low byte as red: 0x000080 becomes red 128, and 0xFFE0D0 becomes red 208, green
    // 224, blue 255.
    return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
}

MenuLook& current() {
    static MenuLook look;
    return look;
}

bool& loaded() {
    static bool once = false;
    return once;
}

}  // namespace

int clampedAlpha(int value) {
    return std::clamp(value, 0, 255);
}

const MenuLook& menuLook() {
    if (!loaded()) reloadMenuLook();
    return current();
}

void reloadMenuLook() {
    loaded() = true;
    MenuLook& look = current();
    const int style = configInt("menuStyle", 0);
    // A style outside the sets leaves the colour set as it was, while an unknown effect becomes
    // None.
    if (style >= 0 && style < int(kColourSets.size())) look.colourSet = style;
    const int effect = configInt("videoFx", 0);
    look.effect = effect >= 0 && effect <= 4 ? MenuEffect(effect) : MenuEffect::None;
    look.alphaConst = clampedAlpha(configInt("alphaconst", 220));
    look.alphaMain = clampedAlpha(configInt("alphamain", 180));
    look.alphaGrad = clampedAlpha(configInt("alphagrad", 255));
    look.texture = QImage();
    // The texture file is read only for effect 3; any other effect drops the previous texture.
    if (look.effect == MenuEffect::Texture) {
        char path[SV_CONFIG_STRING_SIZE] = {};
        configString("texture", path, "");
        look.texture = loadMenuTexture(QString::fromUtf8(path));
    }
}

void setMenuLook(MenuLook look) {
    loaded() = true;
    look.alphaConst = clampedAlpha(look.alphaConst);
    look.alphaMain = clampedAlpha(look.alphaMain);
    look.alphaGrad = clampedAlpha(look.alphaGrad);
    current() = std::move(look);
}

MenuColours menuColours(int colourSet) {
    if (colourSet < 0 || colourSet >= int(kColourSets.size())) colourSet = 0;
    const auto& set = kColourSets[size_t(colourSet)];
    return {fromBgr(set[0]), fromBgr(set[1]), fromBgr(set[2]), fromBgr(set[3]),
            fromBgr(set[4]), fromBgr(set[5]), fromBgr(set[6])};
}

void applyMenuColours(controls::TSList& list, int colourSet) {
    const MenuColours colours = menuColours(colourSet);
    list.SetColor(colours.background);
    list.SetFontColor(colours.text);
    list.SetSelColor(colours.selected);
    list.SetSelTextColor(colours.selectedText);
    list.SetFrameColor(colours.frame);
    list.SetSelFrameColor(colours.selectedFrame);
    list.SetCurColor(colours.current);
}

}  // namespace sv::app
