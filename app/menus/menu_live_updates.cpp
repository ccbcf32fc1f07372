/*
 * Walks TSMenu::openMenus() and touches only menus that carry a ListMenuState, changing their
 * items in place and refreshing them. Resizing after a text change goes through one zero-delay
 * timer per menu, flagged by a dynamic property, so a burst of updates schedules it only once.
 */
#include "app/menus/menu_live_updates.h"

#include <QTimer>
#include <QVariant>

#include "app/menus/line_status.h"
#include "app/menus/list_menu_state.h"
#include "app/menus/list_menus.h"
#include "app/menus/menu_builder.h"
#include "app/menus/s_menu.h"

namespace sv::app {

namespace {

constexpr const char* kResizePending = "svResizePending";

// The menu's size after its texts changed, its top-left corner kept. Many
// answers arrive in a burst: sizing (a pass over every item) runs once,
// after them.
void fitToItems(TSMenu& menu) {
    if (!menu.isVisible() || menu.property(kResizePending).toBool()) return;
    menu.setProperty(kResizePending, true);
    // The menu is the timer's context object, so the resize is dropped if the menu is destroyed
    // first.
    QTimer::singleShot(0, &menu, [shown = &menu] {
        shown->setProperty(kResizePending, false);
        fitRightColumn(*shown);
        shown->resize(shown->menuSize());
    });
}

}  // namespace

void markCurrentItems(int32_t group, int32_t file) {
    for (TSMenu* menu : TSMenu::openMenus()) {
        if (ListMenuState::of(*menu)) markCurrentItem(*menu, group, file);
    }
}

void rebuildListMenus(const MenuBuilder& builder) {
    for (TSMenu* menu : TSMenu::openMenus()) {
        if (!ListMenuState::of(*menu)) continue;
        builder.rebuildListMenu(*menu);
        fitToItems(*menu);
    }
    // Marking runs after every refill, so the rebuilt items carry the current group and file.
    markCurrentItems(builder.sources().currentGroup(), builder.sources().currentFile());
}

void updateDescription(const QString& path, const QString& description, int32_t timeMs) {
    static const QString openPrefix = QStringLiteral("open:");
    for (TSMenu* menu : TSMenu::openMenus()) {
        ListMenuState* state = ListMenuState::of(*menu);
        if (!state) continue;
        controls::TSList& list = menu->list();
        bool changed = false;
        for (const int index : state->itemsNaming(*menu, path)) {
            controls::TItemRec& item = *list.Item(index);
            item.caption = description;
            if (state->showsTimes && !item.command.startsWith(openPrefix))
                item.rightText = timeMs != 0 ? playTime(timeMs) : QString();
            list.RefreshItem(index);
            changed = true;
            // When the highlighted item changes, the selection handler runs again so the status
            // line shows the new caption.
            if (index == list.Index() && menu->OnSelect) menu->OnSelect(*menu, &item);
        }
        if (changed) fitToItems(*menu);
    }
}

}  // namespace sv::app
