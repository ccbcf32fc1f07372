/*
 * Computes the width and height a menu asks for from measured item extents, without needing a
 * window. Each sum is made in long long and then passed through saturated, so negative or huge
 * inputs give a bounded int. menuWidth uses widestRightText for the right-text column.
 */
#include "app/menus/menu_size.h"

#include <algorithm>
#include <limits>

#include "app/controls/s_list_geometry.h"

namespace sv::app {

namespace {

// Sums that cannot overflow whatever widths a caller measured.
int saturated(long long value) {
    // Negative totals become 0. The cap is half of INT_MAX, not INT_MAX itself.
    return int(std::clamp<long long>(value, 0, std::numeric_limits<int>::max() / 2));
}

}  // namespace

int widestRightText(std::span<const MenuItemExtent> items) {
    int widest = 0;
    for (const MenuItemExtent& item : items) widest = std::max(widest, item.rightWidth);
    return widest;
}

// Example: caption 100, an icon 16 wide with indent 0 (+20), opens a submenu (+10) gives 130. A
// right text 40 wide adds 52 and check marks add 36, giving 218. That stays within 50 and 1920/3,
// and the frame brings it to 220.
int menuWidth(std::span<const MenuItemExtent> items, const MenuSizeRules& rules) {
    long long widest = 0;
    for (const MenuItemExtent& item : items) {
        long long width = std::max(item.captionWidth, 0);
        if (item.hasIcon) width += std::max(rules.iconWidth, item.indent) + 4;
        if (item.opensSubmenu) width += 10;
        widest = std::max(widest, width);
    }
    const int right = widestRightText(items);
    long long width = widest + (right > 0 ? right + 12LL : 0) + (rules.checks ? 36 : 28);
    width = std::max<long long>(width, rules.minimumWidth);
    // The third-of-the-screen cap is applied before the frame's 2 pixels, so the result can be 2
    // pixels over a third.
    if (rules.screenWidth > 0) width = std::min<long long>(width, rules.screenWidth / 3);
    return saturated(width + 2);
}

int menuHeight(int itemCount, const MenuBars& bars) {
    // A negative item count or item height counts as 0. The list's margin is counted once at the
    // top and once at the bottom.
    const long long height = (long long)std::max(itemCount, 0) * std::max(bars.itemHeight, 0) +
                             2LL * controls::SListGeometry::kMargin + bars.captionHeight +
                             bars.statusHeight + bars.searchHeight;
    return saturated(height);
}

}  // namespace sv::app
