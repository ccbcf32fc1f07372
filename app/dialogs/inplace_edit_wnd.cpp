/*
 * Keeps at most one in-place editor, through a static QPointer that becomes null when the widget
 * is freed. open closes the previous editor, then creates and activates the new one with its edit
 * focused. The edit's key filter sends Enter to the check and accept handlers and turns Escape
 * into a close. A loss of activation also closes the editor, and closeEvent clears the static
 * pointer.
 */
#include "app/dialogs/inplace_edit_wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace sv::dialogs {

namespace {

QPointer<TInplaceEditWnd>& openEditor() {
    static QPointer<TInplaceEditWnd> editor;
    return editor;
}

}  // namespace

TInplaceEditWnd* TInplaceEditWnd::open(QWidget* owner, const QRect& screenRect, const QString& key,
                                       const QString& text, AcceptHandler accept,
                                       CheckHandler check) {
    if (TInplaceEditWnd* old = openEditor()) {
        // The pointer is cleared before close, so nothing treats the old editor as the open one
        // while it closes.
        openEditor() = nullptr;
        old->close();
    }
    auto* editor =
        new TInplaceEditWnd(owner, screenRect, key, text, std::move(accept), std::move(check));
    openEditor() = editor;
    editor->show();
    editor->raise();
    editor->activateWindow();
    editor->edit_->setFocus();
    return editor;
}

TInplaceEditWnd* TInplaceEditWnd::current() {
    return openEditor();
}

TInplaceEditWnd::TInplaceEditWnd(QWidget* owner, const QRect& screenRect, const QString& key,
                                 const QString& text, AcceptHandler accept, CheckHandler check)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      key_(key),
      accept_(std::move(accept)),
      check_(std::move(check)),
      previous_(QApplication::activeWindow()) {
    setObjectName(QStringLiteral("InplaceEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner) {
        // It looks like part of the owner: its font and colours.
        setFont(owner->font());
        setPalette(owner->palette());
        connect(owner, &QObject::destroyed, this, &QWidget::close);
    }
    // The window is one pixel larger on each side for the frame that paintEvent draws, and the
    // edit sits inside it at x 1, width - 2 wide. For example, a 100×18 rectangle gives a 102×20
    // window.
    setGeometry(screenRect.adjusted(-1, -1, 1, 1));
    edit_ = new QLineEdit(text, this);
    edit_->setFrame(false);
    edit_->setFont(font());
    edit_->setTextMargins(0, 0, 0, 0);
    edit_->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0; background: %1; }")
                             .arg(palette().color(QPalette::Base).name()));
    const int lineHeight = QFontMetrics(font()).height();
    // This centres the edit vertically: a 20-pixel window with a 16-pixel line height puts it at y
    // 2.
    edit_->setGeometry(1, (height() - lineHeight) / 2, width() - 2, lineHeight);
    edit_->selectAll();
    edit_->installEventFilter(this);
}

bool TInplaceEditWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enter();
            return true;
        }
        if (key == Qt::Key_Escape) {
            restoreActivation_ = true;
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TInplaceEditWnd::enter() {
    const QString text = edit_->text();
    // A handler may close the editor, for example by opening another one, so the guard is checked
    // after each call before any member is used.
    QPointer<TInplaceEditWnd> alive(this);
    // A handler may show a message box, which takes the activation: that
    // must not close the editor under it.
    inHandler_ = true;
    const bool accepted = !check_ || check_(key_, text);
    if (!alive) return;
    if (!accepted) {
        inHandler_ = false;
        // After a refusal the editor takes the activation back, because a message box shown by the
        // check handler may have taken it.
        activateWindow();
        edit_->setFocus();
        return;
    }
    if (accept_) accept_(key_, text);
    if (!alive) return;
    inHandler_ = false;
    restoreActivation_ = true;
    close();
}

void TInplaceEditWnd::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Only a loss counts: the editor may show before the platform activates it.
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_ && !inHandler_ && isVisible())
        close();
}

void TInplaceEditWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TInplaceEditWnd::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (openEditor() == this) openEditor() = nullptr;
    // Closed by a key, the editor hands the keyboard back; closed because
    // the user went to another window, it leaves the user there.
    if (restoreActivation_ && previous_ && previous_ != this) previous_->activateWindow();
}

}  // namespace sv::dialogs
