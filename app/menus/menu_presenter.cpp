/*
 * Turns a request to show a named menu into a TSMenu on screen. showMenu has the builder fill a
 * new menu, wires its callbacks through routeChoices, asks anchorFor where it should open, and
 * pops it up. anchorFor tries four places in order: the pointer for tray requests, the skin
 * control of that name while the main window shows (moved under the list's label for external
 * l1menu/l2menu requests), and otherwise the primary screen's centre. Choices go to selectLine_
 * for group and file list menus and to runCommand_ for everything else. The visualisation menu
 * sends its choices to runVisCommand_ instead. last_ is a QPointer, so it becomes null once the
 * shown menu frees itself.
 */
#include "app/menus/menu_presenter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "app/menus/list_menu_state.h"
#include "app/menus/list_menus.h"

namespace sv::app {

namespace {

// The callbacks set below are only installed on TSMenus, and openSubmenu passes them the menu
// itself or a submenu it made with new TSMenu, so this downcast holds for them.
TSMenu& asMenu(controls::PopupMenu& menu) {
    return static_cast<TSMenu&>(menu);
}

}  // namespace

MenuPresenter::MenuPresenter(QWidget* owner, const MenuBuilder& builder, const MenuAnchors& anchors,
                             CommandRunner runCommand, VisCommandRunner runVisCommand,
                             LineSelector selectLine)
    : owner_(owner),
      builder_(builder),
      anchors_(anchors),
      runCommand_(std::move(runCommand)),
      runVisCommand_(std::move(runVisCommand)),
      selectLine_(std::move(selectLine)) {}

MenuPresenter::Anchor MenuPresenter::anchorFor(const QString& name, int32_t origin) const {
    // For the tray, "ct" puts the pointer at the middle of the menu's top edge.
    if (origin & originTray) return {QCursor::pos(), QStringLiteral("ct")};
    QPoint at;
    QString align;
    if (anchors_.mainWindowShowing() && anchors_.controlAnchor(name, at, align)) {
        const bool listMenu = name == QStringLiteral("l1menu") || name == QStringLiteral("l2menu");
        QRect label;
        // An external request for a list menu opens under that list's label instead of at the
        // control, for example an align of "rt" puts the menu's right edge at label.right().
        if ((origin & originExternal) && listMenu &&
            anchors_.labelRect(name == QStringLiteral("l1menu") ? "l1" : "l2", label)) {
            const QChar side = align.isEmpty() ? QLatin1Char('l') : align[0].toLower();
            const int x = side == QLatin1Char('r')   ? label.right()
                          : side == QLatin1Char('c') ? label.center().x()
                                                     : label.left();
            // label.bottom() + 1 is the first row below the label. Passing the label's width makes
            // the menu at least as wide as the label.
            return {QPoint(x, label.bottom() + 1), align, label.width()};
        }
        return {at, align};
    }
    // Without any screen, the menu opens centred on the point (0, 0).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint centre = screen ? screen->geometry().center() : QPoint();
    return {centre, QStringLiteral("cc")};
}

void MenuPresenter::routeChoices(TSMenu& menu) {
    menu.OnClick = [this](controls::PopupMenu& shown, controls::TItemRec& item) {
        // The "no files" placeholder item does nothing when clicked.
        if (item.data == kNoFilesItem) return;
        const ListMenuState* state = ListMenuState::of(asMenu(shown));
        // Only list menus that have a ListMenuState of kind groups or files turn a click into a
        // line choice, using item.data as the line. Any other menu, including one with no state,
        // runs the item's command.
        if (state &&
            (state->kind() == ListMenuState::groups || state->kind() == ListMenuState::files)) {
            if (selectLine_) selectLine_(item.data);
            return;
        }
        if (runCommand_) runCommand_(item.command.toStdString(), originControl);
    };
    menu.OnGetSubmenu = [this](controls::PopupMenu& parent, controls::TItemRec& item,
                               controls::PopupMenu& submenu) {
        builder_.buildSubmenu(asMenu(parent), item, asMenu(submenu));
    };
}

void MenuPresenter::showMenu(std::string_view name, int32_t origin) {
    const QString menuName = QString::fromUtf8(name.data(), qsizetype(name.size()));
    // TSMenu sets WA_DeleteOnClose, so close() here and the menu's own closing both free it.
    auto* menu = new TSMenu(owner_);  // frees itself when it closes
    // When the builder does not know the name, the menu is closed (and so freed) before it is ever
    // shown.
    if (!builder_.buildMenu(menuName, *menu)) {
        menu->close();
        return;
    }
    // Callbacks are wired before popup so that no click can arrive unrouted.
    routeChoices(*menu);
    const Anchor anchor = anchorFor(menuName, origin);
    // 0 leaves the width that menuSize computes.
    if (anchor.minimumWidth > 0) menu->setMinimumMenuWidth(anchor.minimumWidth);
    last_ = menu;
    menu->popup(anchor.at, anchor.alignment);
}

void MenuPresenter::showVisMenu(QPoint at) {
    auto* menu = new TSMenu(owner_);
    // The build result is not checked here. popup closes the menu itself when it has no items.
    builder_.buildMenu(QStringLiteral("vismenu"), *menu);
    menu->OnClick = [this](controls::PopupMenu&, controls::TItemRec& item) {
        // tagNumber is handed to the runner as the module argument.
        if (runVisCommand_) runVisCommand_(item.command.toStdString(), item.tagNumber);
    };
    menu->OnGetSubmenu = [this](controls::PopupMenu& parent, controls::TItemRec& item,
                                controls::PopupMenu& submenu) {
        builder_.buildSubmenu(asMenu(parent), item, asMenu(submenu));
    };
    last_ = menu;
    menu->popup(at, QStringLiteral("lt"));
}

}  // namespace sv::app
