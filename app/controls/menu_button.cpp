/*
 * Turns a click into a drop-down menu. After the inherited click has run OnClick, which may fill
 * Items, the lines are handed to a new popup menu. The menu's item and submenu callbacks are
 * routed back to OnCommand and OnGetSubmenu through a guarded pointer.
 */
#include "app/controls/menu_button.h"

namespace sv::controls {

TMenuButton::TMenuButton(QWidget* parent) : TMyButton(parent) {}

void TMenuButton::Click() {
    TMyButton::Click();
    if (Items.isEmpty()) return;
    PopupMenu* menu = createPopupMenu(this);
    if (!menu) return;
    menu->setMenuText(Items.join(QLatin1Char('\n')));
    // The button may be gone by the time an item is chosen.
    QPointer<TMenuButton> button(this);
    menu->OnClick = [button](PopupMenu&, TItemRec& item) {
        if (button && button->OnCommand) button->OnCommand(*button, item.command, item.caption);
    };
    menu->OnGetSubmenu = [button](PopupMenu&, TItemRec& item, PopupMenu& submenu) {
        if (button && button->OnGetSubmenu)
            button->OnGetSubmenu(*button, item.command, submenu, item.caption);
    };
    // QPoint(0, height()) is the button's bottom-left corner, mapped to screen coordinates.
    menu->popup(mapToGlobal(QPoint(0, height())), Alignment);
}

}  // namespace sv::controls
