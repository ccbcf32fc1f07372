// The pop-up menu as the controls see it. The menu window itself lives in
// the menus layer above the controls; it registers a factory at start-up, so
// a control that drops a menu (TMenuButton) needs nothing from above.
// GUI thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

#include "app/controls/item_rec.h"

class QWidget;

namespace sv::controls {

class PopupMenu {
  public:
    // An item was chosen (not a separator, not a submenu opening).
    std::function<void(PopupMenu& menu, TItemRec& item)> OnClick;
    // A submenu is to open at `item`: fill `submenu` (left empty, it does
    // not show).
    std::function<void(PopupMenu& menu, TItemRec& item, PopupMenu& submenu)> OnGetSubmenu;

    // Replaces the items with those of a menu text (one item per line).
    virtual void setMenuText(const QString& text) = 0;
    virtual int itemCount() const = 0;
    // Shows the menu without waiting, its corner chosen by `alignment` at
    // `at` (screen coordinates); it frees itself when it closes.
    virtual void popup(QPoint at, const QString& alignment) = 0;

  protected:
    ~PopupMenu() = default;
};

// Makes an empty menu owned by `owner`'s window.
using PopupMenuFactory = std::function<PopupMenu*(QWidget* owner)>;

void setPopupMenuFactory(PopupMenuFactory factory);
// A new menu, or null while no menu window is installed.
PopupMenu* createPopupMenu(QWidget* owner);

}  // namespace sv::controls
