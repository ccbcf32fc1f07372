#include "app/menus/skin_menu.h"

#include <filesystem>
#include <system_error>

#include "app/menus/menu_items.h"

namespace sv::app {

void buildSkinMenu(TSMenu& menu, const MenuSources& sources) {
    namespace fs = std::filesystem;
    const QString current = QString::fromStdString(sources.skinName());
    std::error_code error;
    // In the order the file system lists them; an unreadable folder gives
    // an empty menu.
    for (fs::directory_iterator entry(fs::path(sources.baseFolder()) / "skins", error), end;
         !error && entry != end; entry.increment(error)) {
        if (!entry->is_directory(error)) continue;
        const QString name = QString::fromStdString(entry->path().filename().string());
        appendItem(menu, name, QStringLiteral("skin:") + name).checked =
            name.compare(current, Qt::CaseInsensitive) == 0;
    }
}

}  // namespace sv::app
