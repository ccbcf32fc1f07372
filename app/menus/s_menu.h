// TSMenu: the program's pop-up menu, a frameless pop-up window filled by a
// TSList. It is filled from menu text, shown at a point with a two-letter
// alignment and kept inside the screen, and either left open (popup) or
// waited for (choose). Choosing an item closes the menu and every parent
// menu it was opened from; an item that opens a submenu (chosen, or hovered
// for the style's submenu delay) asks OnGetSubmenu to fill a new menu shown
// at the item's right edge, which inherits the handlers. The chain closes
// when a window outside it is activated. Keys: printable characters open
// the search line, Escape closes it or the menu, Left a submenu, F1 asks for
// help at the nearest help topic up the chain. The look (colours, unfolding,
// background effect) comes from menu_look.h when the menu is made.
//
// Invariants: a menu is in openMenus() from construction to destruction;
// child_ is the one open submenu and its parentMenu_ is this menu.
// GUI thread only.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/controls/popup_menu.h"
#include "app/controls/s_list.h"
#include "app/menus/menu_backdrop.h"

namespace sv::app {

class MenuSearchLine;

class TSMenu : public QWidget, public controls::PopupMenu {
    Q_OBJECT
  public:
    explicit TSMenu(QWidget* owner = nullptr);
    ~TSMenu() override;

    // "parse text": appends the items of a menu text.
    void parseText(const QString& text);
    // "set text": replaces the items.
    void setMenuText(const QString& text) override;
    int itemCount() const override { return list_->Count(); }
    controls::TSList& list() { return *list_; }

    void setTitle(const QString& title) { list_->SetCaption(title); }
    // The menu's name: "lmenu1", "lmenu2", "lmenu3" for the list menus that
    // live updates look for.
    QString menuName() const { return name_; }
    void setMenuName(const QString& name) { name_ = name; }
    // The help page F1 opens; empty = the parent menu's.
    QString helpTopic() const { return helpTopic_; }
    void setHelpTopic(const QString& topic) { helpTopic_ = topic; }
    // The status line under the items (the list menus').
    void setStatus(const QString& text) { list_->SetStatus(text); }

    // The highlighted item changed (null: none).
    std::function<void(TSMenu& menu, controls::TItemRec* item)> OnSelect;
    // The file that dragging `item` out carries; empty starts no drag.
    std::function<void(TSMenu& menu, controls::TItemRec& item, QString& path)> OnGetFile;

    // Every menu from creation to release, oldest first.
    static std::vector<TSMenu*> openMenus();
    // The least width, 50 unless set.
    void setMinimumMenuWidth(int width) { minimumWidth_ = width; }

    // The size the items ask for, within a third of the screen's width
    // and the screen's height.
    QSize menuSize() const;
    // Where a menu of `size` shown at `at` with `alignment` lies, kept
    // inside `screen`. Alignment: first letter horizontal ('l' left edge at
    // x, 'r' right edge, 'c' centred), second vertical ('t', 'b', 'c'); one
    // letter alone: 'b' or 't' mean "l" + it, any other that letter + "t";
    // none means "lt". Letters are taken in either case.
    static QRect placement(QPoint at, QSize size, const QString& alignment, const QRect& screen);

    void popup(QPoint at, const QString& alignment) override;
    // Shows the menu and waits: the chosen item's command, or empty when the
    // menu closed without a choice.
    QString choose(QPoint at, const QString& alignment);

    // The open submenu, if any, and the menu this one was opened from.
    TSMenu* submenu() const { return child_; }
    TSMenu* parentMenu() const { return parentMenu_; }

    // Sizes the menu again after its items changed while it is shown,
    // keeping its top-left corner where the screen allows.
    void fitToItems();

    bool searchLineShown() const;
    QString searchText() const;
    // The background effect this menu settled on when it was shown.
    MenuEffect effect() const { return backdrop_.effect(); }

    // Unfolding animates only on a real screen; tests may switch it off.
    static void setUnfoldingEnabled(bool on);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showAt(QPoint at, const QString& alignment);
    void startUnfolding(const QString& alignment);
    void itemChosen(controls::TItemRec& item);
    void openSubmenu(int index);
    void closeSubmenu();
    void hoverItem(int index);
    void openHoveredSubmenu();
    // The menu of this chain under a global point, or null.
    TSMenu* chainMenuAt(QPoint global);
    void windowActivated(QWindow* window);
    TSMenu* root();
    void closeChain();
    void askForHelp();
    // Search line keys; whether the key was used.
    bool searchKey(QKeyEvent* event);
    void setSearchText(const QString& text);
    void moveToFound(int index);

    controls::TSList* list_;
    MenuSearchLine* searchLine_;
    QString name_, helpTopic_;
    int minimumWidth_ = 50;
    QPointer<TSMenu> parentMenu_;
    QPointer<TSMenu> child_;
    int childIndex_ = -1;  // the item child_ was opened from
    int hovered_ = -1;     // the item under the pointer
    QTimer submenuDelay_;
    QTimer unfoldTimer_;
    std::vector<QRect> unfoldSteps_;
    size_t unfoldStep_ = 0;
    MenuBackdrop backdrop_;
    QEventLoop* waiting_ = nullptr;  // set while choose() waits
    QString chosen_;
};

// Lets the controls make TSMenus (TMenuButton's menus).
void installPopupMenus();

// F1 in a menu asks this to open the help window at a topic.
void setMenuHelpHandler(std::function<void(const QString& topic)> handler);

}  // namespace sv::app
