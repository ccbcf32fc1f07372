// The size a menu asks for, as pure arithmetic over measured items, so that
// it can be checked (and fuzzed) without a window.
//
// Width: the widest item, counting its caption, max(icon width, indent) + 4
// when it has an icon and 10 when it opens a submenu; plus the widest right
// text + 12 when any item has one; plus 36 with check marks (28 without);
// at least the minimum width, at most a third of the screen; plus 2 for the
// frame. Height: the items, the list's margins, caption and status bars and
// the search line while it is shown.
#pragma once

#include <span>

namespace sv::app {

struct MenuItemExtent {
    int captionWidth = 0;
    int rightWidth = 0;
    bool hasIcon = false;
    int indent = 0;
    bool opensSubmenu = false;
};

struct MenuSizeRules {
    int iconWidth = 0;
    bool checks = true;
    int minimumWidth = 50;
    int screenWidth = 0;  // 0: no screen known, no upper bound
};

// The widest right text, 0 when no item has one.
int widestRightText(std::span<const MenuItemExtent> items);
int menuWidth(std::span<const MenuItemExtent> items, const MenuSizeRules& rules);

struct MenuBars {
    int itemHeight = 18;
    int captionHeight = 0;
    int statusHeight = 0;
    int searchHeight = 0;
};
int menuHeight(int itemCount, const MenuBars& bars);

}  // namespace sv::app
