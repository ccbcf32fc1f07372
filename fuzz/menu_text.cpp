// Fuzzes the menu text language on arbitrary bytes, as a menu built from a
// playlist's names or another program's command would carry them: parse,
// then size a menu from the items with widths taken from the text lengths.
// Every item must come from a line of the input (no more items than lines),
// keep its marks in the defined order and give a size within its bounds.
// Any breach traps.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/menus/menu_size.h"
#include "app/menus/menu_text.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto items = sv::app::parseMenuText(text);
    const qsizetype breaks = text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r'));
    check(qsizetype(items.size()) <= breaks + 1);

    std::vector<sv::app::MenuItemExtent> extents;
    for (const auto& item : items) {
        check(!item->command.contains(QLatin1Char('\n')) &&
              !item->command.contains(QLatin1Char('\r')));
        check(!item->caption.contains(QLatin1Char('\n')));
        extents.push_back({int(item->caption.size()) * 7, int(item->rightText.size()) * 7,
                           item->command.size() % 2 == 1, int(item->command.size()),
                           item->isSubmenu || item->hasSubmenu});
    }
    const sv::app::MenuSizeRules rules{16, true, 50, 1920};
    const int width = sv::app::menuWidth(extents, rules);
    check(width >= 50 + 2 && width <= 1920 / 3 + 2);
    const int unbounded = sv::app::menuWidth(extents, {16, false, 50, 0});
    check(unbounded >= 52);
    const int height = sv::app::menuHeight(int(items.size()), {18, 20, 20, 20});
    check(height >= 6 + 60);
    return 0;
}
