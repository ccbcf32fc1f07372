#include "app/menus/s_menu.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <array>

#include "app/menus/menu_text.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

using controls::TItemRec;

// The menu colour sets, as the setting "menuStyle" chooses them:
// background, text, selected, selected text, frame, selected frame, current.
constexpr std::array<std::array<QRgb, 7>, 3> kColourSets = {{
    {0xD0E0FF, 0x000000, 0x004060, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x800000},
    {0xE0E4E8, 0x000000, 0x6000C0, 0xFFFFFF, 0x000000, 0x400060, 0x000080},
    {0xFFFFFF, 0x000000, 0xCED3E7, 0x000000, 0x808080, 0x3169C6, 0x800000},
}};

void applyColourSet(controls::TSList& list, int style) {
    if (style < 0 || style >= int(kColourSets.size())) style = 0;
    const auto& set = kColourSets[size_t(style)];
    list.SetColor(QColor(set[0]));
    list.SetFontColor(QColor(set[1]));
    list.SetSelColor(QColor(set[2]));
    list.SetSelTextColor(QColor(set[3]));
    list.SetFrameColor(QColor(set[4]));
    list.SetSelFrameColor(QColor(set[5]));
    list.SetCurColor(QColor(set[6]));
}

std::vector<TSMenu*>& registry() {
    static std::vector<TSMenu*> menus;
    return menus;
}

// Space around the items: the list's margin above and below them.
constexpr int kVerticalMargins = 2 * controls::SListGeometry::kMargin;

}  // namespace

TSMenu::TSMenu(QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), list_(new controls::TSList(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    list_->Checks = true;
    applyColourSet(*list_, configInt("menuStyle", 0));
    setFocusProxy(list_);
    registry().push_back(this);
    list_->OnSelect = [this](controls::TSList&, TItemRec* item) {
        if (OnSelect) OnSelect(*this, item);
    };
    list_->OnGetFile = [this](controls::TSList&, TItemRec& item, QString& path) {
        if (OnGetFile) OnGetFile(*this, item, path);
    };
    list_->OnClick = [this](controls::TSList&, TItemRec& item) {
        if (item.isSubmenu || item.submenuWanted)
            openSubmenu(item);
        else
            itemChosen(item);
    };
}

TSMenu::~TSMenu() {
    std::erase(registry(), this);
    if (waiting_) waiting_->quit();
}

std::vector<TSMenu*> TSMenu::openMenus() {
    return registry();
}

void TSMenu::parseText(const QString& text) {
    list_->BeginUpdate();
    for (auto& item : parseMenuText(text)) list_->AddItem(std::move(item));
    list_->EndUpdate();
}

void TSMenu::setMenuText(const QString& text) {
    list_->BeginUpdate();
    list_->Clear();
    parseText(text);
    list_->EndUpdate();
}

QSize TSMenu::menuSize() const {
    const QFontMetrics metrics(list_->font());
    int caption = 0, right = 0;
    for (int i = 0; i < list_->Count(); ++i) {
        const TItemRec& item = *list_->Item(i);
        const bool hasIcon = list_->Images && item.imageIndex != -1;
        const int icon =
            hasIcon ? std::max(list_->Images->size().width(), int(item.indent)) + 4 : 0;
        caption = std::max(caption, metrics.horizontalAdvance(item.caption) + icon +
                                        (item.isSubmenu || item.hasSubmenu ? 10 : 0));
        right = std::max(right, metrics.horizontalAdvance(item.rightText));
    }
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int width = caption + (right > 0 ? right + 12 : 0) + (list_->Checks ? 36 : 28);
    width = std::min(std::max(width, minimumWidth_), area.width() / 3) + 2;
    const controls::SListGeometry bars = list_->listGeometry();
    const int height = list_->Count() * list_->itemHeight() + kVerticalMargins +
                       bars.captionHeight + bars.statusHeight;
    return {width, std::min(height, area.height())};
}

QRect TSMenu::placement(QPoint at, QSize size, const QString& alignment, const QRect& screen) {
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

void TSMenu::showAt(QPoint at, const QString& alignment) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(at, QSize(1024, 768));
    setGeometry(placement(at, menuSize(), alignment, area));
    list_->SetHotTrack(true);
    show();
    list_->setFocus();
}

void TSMenu::popup(QPoint at, const QString& alignment) {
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
    QEventLoop loop;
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
    TSMenu* top = root();
    // Hide the whole chain first, so the handler runs with the menus gone.
    for (TSMenu* menu = this; menu; menu = menu->parentMenu_) menu->hide();
    top->chosen_ = item.command;
    if (OnClick) OnClick(*this, item);
    closeChain();
}

void TSMenu::openSubmenu(TItemRec& item) {
    closeSubmenu();
    auto* sub = new TSMenu(parentWidget());
    sub->parentMenu_ = this;
    sub->OnClick = OnClick;
    sub->OnGetSubmenu = OnGetSubmenu;
    sub->OnSelect = OnSelect;
    sub->OnGetFile = OnGetFile;
    if (OnGetSubmenu) OnGetSubmenu(*this, item, *sub);
    if (sub->itemCount() == 0) {
        sub->close();
        return;
    }
    child_ = sub;
    const int index = list_->Index();
    const QRect rect = list_->ItemRect(index >= 0 ? index : 0);
    const QPoint right = list_->mapToGlobal(QPoint(rect.right() + 1, rect.top() + 2));
    const QScreen* screen = QGuiApplication::screenAt(right);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Beside the item, or on its left when the right edge of the screen is
    // in the way.
    if (area.isValid() && right.x() + sub->menuSize().width() > area.right() + 1)
        sub->showAt(list_->mapToGlobal(QPoint(rect.left(), rect.top() + 2)), QStringLiteral("rt"));
    else
        sub->showAt(right, QStringLiteral("lt"));
}

void TSMenu::closeSubmenu() {
    if (child_) child_->close();
    child_ = nullptr;
}

TSMenu* TSMenu::root() {
    TSMenu* menu = this;
    while (menu->parentMenu_) menu = menu->parentMenu_;
    return menu;
}

void TSMenu::closeChain() {
    // Closing the outermost menu closes the submenus it opened.
    root()->close();
}

void TSMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && parentMenu_)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSMenu::closeEvent(QCloseEvent* event) {
    closeSubmenu();
    if (parentMenu_ && parentMenu_->child_ == this) parentMenu_->child_ = nullptr;
    if (waiting_) waiting_->quit();
    QWidget::closeEvent(event);
}

void TSMenu::resizeEvent(QResizeEvent* /*event*/) {
    list_->setGeometry(rect());
}

namespace {
std::function<void(const QString&)>& helpHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}
}  // namespace

void setMenuHelpHandler(std::function<void(const QString& topic)> handler) {
    helpHandler() = std::move(handler);
}

void installPopupMenus() {
    controls::setPopupMenuFactory(
        [](QWidget* owner) -> controls::PopupMenu* { return new TSMenu(owner); });
}

}  // namespace sv::app
