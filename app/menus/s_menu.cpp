/*
 * TSMenu is a frameless popup window that wraps a TSList of items and a search line below them.
 * The items come from menu text. showAt sizes the menu from the measured items, keeps it on
 * screen, prepares the backdrop, and then unfolds it step by step with a mask. Submenus form a
 * chain through parentMenu_ and child_. A choice hides the whole chain, stores the command on the
 * root, calls OnClick, and closes the root, which closes every submenu in turn. A registry lists
 * every live menu. choose waits in a nested event loop that ends when the menu is closed or
 * destroyed.
 */
#include "app/menus/s_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "app/menus/menu_look.h"
#include "app/menus/menu_search_line.h"
#include "app/menus/menu_size.h"
#include "app/menus/menu_text.h"
#include "app/menus/menu_unfold.h"

namespace sv::app {

namespace {

using controls::TItemRec;

// The least wait before a hovered item opens its submenu.
constexpr int kMinSubmenuDelayMs = 10;

// Each TSMenu adds itself here in its constructor and removes itself in its destructor.
std::vector<TSMenu*>& registry() {
    static std::vector<TSMenu*> menus;
    return menus;
}

// This switch is shared by all menus. It is read each time a menu starts to show.
bool& unfoldingEnabled() {
    static bool enabled = true;
    return enabled;
}

std::function<void(const QString&)>& helpHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

QRect availableAreaAt(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, a 1024×768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

std::vector<MenuItemExtent> extentsOf(const controls::TSList& list) {
    const QFontMetrics metrics(list.font());
    std::vector<MenuItemExtent> extents;
    extents.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const TItemRec& item = *list.Item(i);
        // The caption's width is cached on the item and measured again only when the caption
        // changed or was never measured. The right text is measured on every call.
        if (item.measuredWidth < 0 || item.measuredCaption != item.caption) {
            item.measuredCaption = item.caption;
            item.measuredWidth = metrics.horizontalAdvance(item.caption);
        }
        extents.push_back({item.measuredWidth,
                           item.rightText.isEmpty() ? 0 : metrics.horizontalAdvance(item.rightText),
                           list.Images && item.imageIndex != -1, item.indent,
                           item.isSubmenu || item.hasSubmenu});
    }
    return extents;
}

// Finds the item by address, returning −1 when it is not in this list.
int indexOf(const controls::TSList& list, const TItemRec& item) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == &item) return i;
    return -1;
}

}  // namespace

TSMenu::TSMenu(QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      list_(new controls::TSList(this)),
      searchLine_(new MenuSearchLine(this)) {
    // With this attribute, every close, including closeChain's, also frees the menu.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);  // moves outside the list reach the parent menus
    list_->Checks = true;
    const MenuLook& look = menuLook();
    // The look is read once here, so a settings change affects only menus made later. The search
    // line takes its colours from the list after they have been applied.
    applyMenuColours(*list_, look.colourSet);
    searchLine_->setColours(list_->Color(), list_->FontColor(), list_->FrameColor());
    searchLine_->setFont(list_->font());
    setFocusProxy(list_);
    list_->installEventFilter(this);
    registry().push_back(this);

    submenuDelay_.setSingleShot(true);
    // If the style asks for no submenu delay, the wait is still 10 ms, so the submenu opens from
    // the timer rather than at once.
    submenuDelay_.setInterval(
        std::max(kMinSubmenuDelayMs, style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay)));
    connect(&submenuDelay_, &QTimer::timeout, this, &TSMenu::openHoveredSubmenu);
    unfoldTimer_.setInterval(kUnfoldStepMs);
    // Each tick widens the mask to the next step. After the last step the mask is removed, so the
    // whole menu, frame included, is shown and clickable.
    connect(&unfoldTimer_, &QTimer::timeout, this, [this] {
        if (++unfoldStep_ < unfoldSteps_.size()) {
            setMask(unfoldSteps_[unfoldStep_]);
            return;
        }
        unfoldTimer_.stop();
        clearMask();
    });
    // Focus moving to a window outside the chain closes the chain (see windowActivated).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TSMenu::windowActivated);

    list_->OnSelect = [this](controls::TSList&, TItemRec* item) {
        if (OnSelect) OnSelect(*this, item);
    };
    list_->OnGetFile = [this](controls::TSList&, TItemRec& item, QString& path) {
        if (OnGetFile) OnGetFile(*this, item, path);
    };
    list_->OnClick = [this](controls::TSList& list, TItemRec& item) {
        // submenuWanted lets an item that only offers a submenu open it on click. Otherwise the
        // click is a choice.
        if (item.isSubmenu || item.submenuWanted)
            openSubmenu(indexOf(list, item));
        else
            itemChosen(item);
    };
    list_->OnComposePicture = [this](QImage& picture) { backdrop_.compose(picture); };
}

// Quitting the loop here lets choose return when the menu is destroyed while waiting. choose's
// QPointer then reads as null, and the answer stays empty.
TSMenu::~TSMenu() {
    std::erase(registry(), this);
    if (waiting_) waiting_->quit();
}

std::vector<TSMenu*> TSMenu::openMenus() {
    return registry();
}

void TSMenu::setUnfoldingEnabled(bool on) {
    unfoldingEnabled() = on;
}

void TSMenu::parseText(const QString& text) {
    list_->BeginUpdate();
    for (auto& item : parseMenuText(text)) list_->AddItem(std::move(item));
    list_->EndUpdate();
}

void TSMenu::setMenuText(const QString& text) {
    list_->BeginUpdate();
    // parseText only appends, so the list is cleared first to replace the items.
    list_->Clear();
    parseText(text);
    list_->EndUpdate();
}

// ---- Size and place ---------------------------------------------------------

QSize TSMenu::menuSize() const {
    // A visible menu measures against the screen it is on. A menu not yet shown measures against
    // the screen under the pointer.
    const QRect area = availableAreaAt(isVisible() ? geometry().center() : QCursor::pos());
    MenuSizeRules rules;
    rules.iconWidth = list_->Images ? list_->Images->size().width() : 0;
    rules.checks = list_->Checks;
    rules.minimumWidth = minimumWidth_;
    rules.screenWidth = area.width();
    const std::vector<MenuItemExtent> extents = extentsOf(*list_);
    const controls::SListGeometry bars = list_->listGeometry();
    MenuBars heights;
    heights.itemHeight = list_->itemHeight();
    heights.captionHeight = bars.captionHeight;
    heights.statusHeight = bars.statusHeight;
    heights.searchHeight = searchLineShown() ? searchLine_->barHeight() : 0;
    // The height is capped at the available height. The width is capped inside menuWidth.
    return {menuWidth(extents, rules),
            std::min(menuHeight(list_->Count(), heights), area.height())};
}

QRect TSMenu::placement(QPoint at, QSize size, const QString& alignment, const QRect& screen) {
    // Lowercasing makes the upper-case unfolding letters place the menu the same way. A single
    // letter is completed as in unfoldSteps: "t" becomes "lt" and "r" becomes "rt".
    QString align = alignment.toLower();
    if (align.isEmpty())
        align = QStringLiteral("lt");
    else if (align.size() == 1)
        align = (align == "b" || align == "t") ? "l" + align : align + "t";
    QPoint corner = at;
    if (align[0] == 'r')
        corner.rx() -= size.width();
    else if (align[0] == 'c')
        corner.rx() -= size.width() / 2;
    if (align[1] == 'b')
        corner.ry() -= size.height();
    else if (align[1] == 'c')
        corner.ry() -= size.height() / 2;
    QRect placed(corner, size);
    // Inside the screen, its top-left corner first.
    if (placed.right() > screen.right()) placed.moveRight(screen.right());
    if (placed.bottom() > screen.bottom()) placed.moveBottom(screen.bottom());
    if (placed.left() < screen.left()) placed.moveLeft(screen.left());
    if (placed.top() < screen.top()) placed.moveTop(screen.top());
    return placed;
}

void TSMenu::fitToItems() {
    // The right-text column is kept up to date even while the menu is hidden. Resizing happens
    // only when the menu is visible, and it keeps the current top-left corner.
    list_->rightColumnWidth = widestRightText(extentsOf(*list_));
    if (!isVisible()) return;
    setGeometry(placement(geometry().topLeft(), menuSize(), QStringLiteral("lt"),
                          availableAreaAt(geometry().center())));
    list_->RefreshAll();
}

void TSMenu::showAt(QPoint at, const QString& alignment) {
    list_->rightColumnWidth = widestRightText(extentsOf(*list_));
    const QRect placed = placement(at, menuSize(), alignment, availableAreaAt(at));
    // The background is taken before the menu covers it.
    const MenuLook& look = menuLook();
    // For DynamicUniform the whole window is made translucent; an alphaConst of 220 gives an
    // opacity of about 0.86.
    if (backdrop_.prepare(placed, look) == MenuEffect::DynamicUniform)
        setWindowOpacity(look.alphaConst / 255.0);
    setGeometry(placed);
    list_->SetHotTrack(true);
    // This runs after setGeometry, because the steps are computed from size().
    startUnfolding(alignment);
    show();
    list_->setFocus();
}

void TSMenu::startUnfolding(const QString& alignment) {
    unfoldTimer_.stop();
    unfoldSteps_.clear();
    // On the offscreen platform, or when unfolding is disabled, the menu shows whole at once.
    if (!unfoldingEnabled() || QGuiApplication::platformName() == "offscreen") return;
    unfoldSteps_ = unfoldSteps(size(), alignment);
    // A single step would already be the whole menu, so there is nothing to animate.
    if (unfoldSteps_.size() < 2) return;
    unfoldStep_ = 0;
    setMask(unfoldSteps_.front());
    unfoldTimer_.start();
}

void TSMenu::resizeEvent(QResizeEvent* /*event*/) {
    const int search = searchLineShown() ? searchLine_->barHeight() : 0;
    // The list fills the space above the search bar. The bar is 0 pixels high while it is hidden.
    list_->setGeometry(0, 0, width(), height() - search);
    searchLine_->setGeometry(0, height() - search, width(), search);
}

// ---- Showing and choosing ---------------------------------------------------

void TSMenu::popup(QPoint at, const QString& alignment) {
    // An empty menu is freed instead of being shown.
    if (list_->Count() == 0) {
        close();
        return;
    }
    showAt(at, alignment);
}

QString TSMenu::choose(QPoint at, const QString& alignment) {
    // The menu frees itself on closing; the answer must outlive it.
    QPointer<TSMenu> self(this);
    QString answer;
    if (list_->Count() == 0) {
        close();
        return answer;
    }
    // A nested loop: posted messages (the engine's among them) are still
    // delivered while the caller waits here.
    QEventLoop loop;
    // close and the destructor both quit this loop through waiting_.
    waiting_ = &loop;
    showAt(at, alignment);
    loop.exec();
    if (self) {
        waiting_ = nullptr;
        answer = chosen_;
    }
    return answer;
}

void TSMenu::itemChosen(TItemRec& item) {
    // The command is stored on the root, because choose waits on the root, which is the menu it
    // was called on.
    TSMenu* top = root();
    // Hide the whole chain first, so the handler runs with the menus gone.
    for (TSMenu* menu = this; menu; menu = menu->parentMenu_) menu->hide();
    top->chosen_ = item.command;
    if (OnClick) OnClick(*this, item);
    // Closing the root closes every submenu through closeEvent.
    closeChain();
}

// ---- Submenus ---------------------------------------------------------------

void TSMenu::openSubmenu(int index) {
    TItemRec* item = list_->Item(index);
    if (!item) return;
    submenuDelay_.stop();
    closeSubmenu();
    // The submenu gets this menu's owner as its parent, not this menu, so it is a separate popup
    // window. It inherits all four callbacks.
    auto* sub = new TSMenu(parentWidget());
    sub->parentMenu_ = this;
    sub->OnClick = OnClick;
    sub->OnGetSubmenu = OnGetSubmenu;
    sub->OnSelect = OnSelect;
    sub->OnGetFile = OnGetFile;
    if (OnGetSubmenu) OnGetSubmenu(*this, *item, *sub);
    // If OnGetSubmenu added nothing, the submenu is deleted at once and no child is recorded.
    if (sub->itemCount() == 0) {
        delete sub;  // never shown, referenced by nothing
        return;
    }
    child_ = sub;
    childIndex_ = index;
    const QRect rect = list_->ItemRect(index);
    // The submenu's top-left is set just past the item's right edge and 2 pixels below its top.
    const QPoint right = list_->mapToGlobal(QPoint(rect.right() + 1, rect.top() + 2));
    const QRect area = availableAreaAt(right);
    // Beside the item, or on its left when the right edge of the screen is
    // in the way.
    if (right.x() + sub->menuSize().width() > area.right() + 1)
        sub->showAt(list_->mapToGlobal(QPoint(rect.left(), rect.top() + 2)), QStringLiteral("rt"));
    else
        sub->showAt(right, QStringLiteral("lt"));
}

// The child's closeEvent closes its own submenus and clears these fields as well. They are cleared
// here too for the case with no child.
void TSMenu::closeSubmenu() {
    if (child_) child_->close();
    child_ = nullptr;
    childIndex_ = -1;
}

void TSMenu::hoverItem(int index) {
    const TItemRec* item = list_->Item(index);
    // Hovering the same item again changes nothing.
    if (!item || index == hovered_) return;  // bars and strips change nothing
    hovered_ = index;
    // A submenu item starts the delay unless its own submenu is already open. An item that only
    // offers a submenu (hasSubmenu) keeps an open child. Any other item closes the child.
    if (item->isSubmenu) {
        if (child_ && childIndex_ == index)
            submenuDelay_.stop();
        else
            submenuDelay_.start();
        return;
    }
    submenuDelay_.stop();
    if (child_ && !item->hasSubmenu) closeSubmenu();
}

void TSMenu::openHoveredSubmenu() {
    const TItemRec* item = list_->Item(hovered_);
    // The hovered item may have changed, or its submenu may have opened, while the timer ran.
    if (!item || !item->isSubmenu || (child_ && childIndex_ == hovered_)) return;
    openSubmenu(hovered_);
}

TSMenu* TSMenu::root() {
    TSMenu* menu = this;
    while (menu->parentMenu_) menu = menu->parentMenu_;
    return menu;
}

TSMenu* TSMenu::chainMenuAt(QPoint global) {
    // The innermost first: submenus lie over their parents.
    TSMenu* innermost = root();
    while (innermost->child_) innermost = innermost->child_;
    // Hidden menus are skipped, so a submenu that is closing does not capture the point.
    for (TSMenu* menu = innermost; menu; menu = menu->parentMenu_)
        if (menu->isVisible() && menu->geometry().contains(global)) return menu;
    return nullptr;
}

void TSMenu::windowActivated(QWindow* window) {
    // A null window, or a hidden menu, leaves the chain alone.
    if (!window || !isVisible()) return;
    // Focus moving to any menu in the chain keeps it open.
    for (TSMenu* menu = root(); menu; menu = menu->child_)
        if (menu->windowHandle() == window) return;
    // A submenu that is closing may still be handed the activation on its
    // way out; it is no other window.
    for (TSMenu* menu : registry())
        if (menu->windowHandle() == window && !menu->isVisible()) return;
    closeChain();
}

void TSMenu::closeChain() {
    // Closing the outermost menu closes the submenus it opened.
    root()->close();
}

// ---- Mouse outside the list -------------------------------------------------

void TSMenu::mouseMoveEvent(QMouseEvent* event) {
    // While a submenu is open it receives every move; a move over a parent
    // is that parent's hover.
    const QPoint global = event->globalPosition().toPoint();
    // The Popup window receiving the move may not be the menu under the pointer. Moves over this
    // menu's own list are handled by eventFilter.
    TSMenu* under = chainMenuAt(global);
    if (!under || under == this) return;
    const QPoint local = under->list_->mapFromGlobal(global);
    const int index = under->list_->ItemAtPos(local.x(), local.y());
    // Points on bars or margins give −1 and change neither the selection nor the hover.
    if (index < 0) return;
    under->list_->SetIndex(index);
    under->hoverItem(index);
}

void TSMenu::mousePressEvent(QMouseEvent* event) {
    // A press outside every menu of the chain closes the whole chain. A press on a parent menu
    // closes only that parent's open submenu.
    TSMenu* under = chainMenuAt(event->globalPosition().toPoint());
    if (!under)
        closeChain();
    else if (under != this)
        under->closeSubmenu();
}

// ---- Keys -------------------------------------------------------------------

bool TSMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // ItemAtPos can return −1, which hoverItem ignores.
            hoverItem(list_->ItemAtPos(at.x(), at.y()));
        } else if (event->type() == QEvent::KeyPress) {
            // Search gets each key first. A key it takes never reaches the list.
            if (searchKey(static_cast<QKeyEvent*>(event))) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TSMenu::searchLineShown() const {
    return !searchLine_->text().isEmpty();
}

QString TSMenu::searchText() const {
    return searchLine_->text();
}

bool TSMenu::searchKey(QKeyEvent* event) {
    const QString text = searchLine_->text();
    // With search text present, Up, Down, Escape and Backspace act on the search instead of the
    // list, so Escape clears the text and does not close the menu.
    if (!text.isEmpty()) {
        switch (event->key()) {
            case Qt::Key_Up:
                moveToFound(findMenuItem(*list_, text, list_->Index(), -1));
                return true;
            case Qt::Key_Down:
                moveToFound(findMenuItem(*list_, text, list_->Index(), +1));
                return true;
            case Qt::Key_Escape:
                setSearchText({});
                return true;
            case Qt::Key_Backspace:
                setSearchText(text.chopped(1));
                return true;
            default:
                break;  // Enter chooses in the list as always
        }
    }
    const QString typed = event->text();
    // Keys with Ctrl or Alt, and non-printable keys, go to the list. For example, typing "b" after
    // "a" searches for "ab".
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (command || typed.isEmpty() || !typed.at(0).isPrint()) return false;
    setSearchText(text + typed);
    return true;
}

void TSMenu::setSearchText(const QString& text) {
    const bool wasShown = searchLineShown();
    searchLine_->setText(text);
    // The layout is redone only when the bar appears or disappears. resizeEvent is called directly
    // because the menu's size may not change, for example when the screen cap is already reached.
    if (searchLineShown() != wasShown) {
        searchLine_->setVisible(!text.isEmpty());
        if (isVisible()) fitToItems();
        resizeEvent(nullptr);
    }
    // The current item counts: typing on narrows the search where it stands.
    if (!text.isEmpty()) moveToFound(findMenuItem(*list_, text, list_->Index() - 1, +1));
}

void TSMenu::moveToFound(int index) {
    // When nothing matches, the selection stays where it was.
    if (index < 0) return;
    list_->SetIndex(index);
    list_->CenterItem(index);
}

void TSMenu::askForHelp() {
    QString topic;
    // The first non-empty topic is used, searching outward from this menu through its parents.
    for (TSMenu* menu = this; menu && topic.isEmpty(); menu = menu->parentMenu_)
        topic = menu->helpTopic_;
    // Without a topic the program picks its window's page or the main one.
    if (helpHandler()) helpHandler()(topic);
}

void TSMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F1:
            askForHelp();
            return;
        case Qt::Key_Escape:
            // Escape closes only this menu, and with it its submenus. A parent menu stays open.
            close();
            return;
        case Qt::Key_Left:
            // Left closes a submenu only. In the root menu the key goes on to QWidget.
            if (parentMenu_) {
                close();
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void TSMenu::closeEvent(QCloseEvent* event) {
    submenuDelay_.stop();
    unfoldTimer_.stop();
    closeSubmenu();
    // The parent is unlinked so its child_ no longer points at a menu that is closing and, with
    // WA_DeleteOnClose, about to be freed.
    if (parentMenu_ && parentMenu_->child_ == this) {
        parentMenu_->child_ = nullptr;
        parentMenu_->childIndex_ = -1;
    }
    if (waiting_) waiting_->quit();
    QWidget::closeEvent(event);
}

// The handler is shared by all menus. Without one, F1 does nothing.
void setMenuHelpHandler(std::function<void(const QString& topic)> handler) {
    helpHandler() = std::move(handler);
}

void installPopupMenus() {
    // After this call, every popup menu the controls create through the factory is a TSMenu.
    controls::setPopupMenuFactory(
        [](QWidget* owner) -> controls::PopupMenu* { return new TSMenu(owner); });
}

}  // namespace sv::app
