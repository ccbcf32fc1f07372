/*
 * The constructor registers the window, loads the frame skin of its kind and applies it. ApplySkin
 * styles the children, records the client's design size and makes a TSPanel client paint the frame
 * behind itself. It also reads the caption's font and case keys and sets the pager states before
 * layoutForSize insets the client. Activation toggles the header controls and the caption colour.
 * showModal runs a nested QEventLoop that endModalLoop exits on hide or destruction, and
 * setModalResult closes the window.
 */
#include "app/controls/skin_window.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "app/controls/label_skin.h"
#include "app/controls/process_window_state.h"
#include "app/controls/s_panel.h"
#include "app/controls/window_kind.h"
#include "app/controls/window_registry.h"
#include "app/skin/skin_loader.h"
#include "app/skin/skin_paint.h"
#include "app/skin/skin_text.h"
#include "platform/debug_output.h"

namespace sv::controls {

using skin::SkinState;
using skin::TSkinCtl;

namespace {

constexpr int kMinTrackWidth = 80;

bool hasLocation(const TSkinCtl& control, std::string_view word) {
    return control.value("location").find(word) != std::string::npos;
}

}  // namespace

TSkinWindow::TSkinWindow(int kind, QWidget* parent)
    : TBaseSkinWindow(parent, Qt::Tool | Qt::FramelessWindowHint), kind_(kind) {
    registerSkinWindow(this);
    captionFont_ = font();
    // Sized from the default client size before any skin is known, so the window has a framed size
    // even when no skin loads.
    resize(clientSize_.grownBy(kFrameMargins));
    skin::SkinLoadResult frame = skin::loadSecondarySkin(skinHome(), windowKind(kind_).description);
    // A failed load is only logged; SetSkin is still called, with whatever skin the result holds.
    if (!frame) debugLine("Skinned window: no frame skin: " + frame.error);
    SetSkin(std::move(frame.skin));
    applyAlwaysOnTop();
}

TSkinWindow::~TSkinWindow() {
    unregisterSkinWindow(this);
    // Exits a running modal loop so that showModal's exec returns; its QPointer then reads null,
    // and showModal leaves the destroyed window alone.
    endModalLoop();
}

bool TSkinWindow::IsSizeable() const {
    return windowKind(kind_).sizeable;
}

QSize TSkinWindow::DefaultClientSize() const {
    return {300, 300};
}

QSize TSkinWindow::DefaultSize() const {
    return DefaultClientSize().grownBy(kFrameMargins);
}

void TSkinWindow::ApplySkin() {
    styleSkinChildren();
    setMinimumSize(kMinTrackWidth, rollupHeight());
    if (QWidget* client = childNamed("client")) {
        // Only the first ApplySkin with a client records its size. Later calls keep the design
        // size instead of the size that layoutForSize stretched the client to.
        if (!clientSizeKnown_) {
            clientSize_ = client->size();
            clientSizeKnown_ = true;
        }
        // A fixed-size window takes exactly the design size plus the frame margins, kept inside
        // the work area.
        if (!IsSizeable()) {
            resize(clientSize_.grownBy(kFrameMargins));
            keepInsideWorkArea();
        }
        if (auto* panel = qobject_cast<TSPanel*>(client)) {
            // Assigned on every ApplySkin, so a repeated call replaces the handler rather than
            // adding one.
            panel->OnPaintBkgnd = [this, panel](QPainter& painter, const QRect& rect,
                                                QPoint origin) {
                paintSkinBehind(painter, *panel, rect, origin);
            };
        }
    }
    const TSkinCtl* caption = skin() ? skin()->controlByAction("caption") : nullptr;
    const std::string captionFontValue = caption ? caption->value("font") : std::string();
    // An empty or missing font value falls back to the window's own font.
    captionFont_ = captionFontValue.empty()
                       ? font()
                       : skin::readFont(skin::splitSkinTokens(captionFontValue)).toQFont();
    // Any non-empty upper or lower value turns casing on; captionText prefers upper when both are
    // set.
    upperCase_ = caption && !caption->value("upper").empty();
    lowerCase_ = caption && !caption->value("lower").empty();
    if (skin()) {
        const WindowKind frame = windowKind(kind_);
        for (TSkinCtl& control : skin()->controls) {
            // Pager controls show down only when the window kind has that pager; other controls
            // keep their state.
            if (hasLocation(control, "lpager"))
                control.state = frame.leftPager ? SkinState::down : SkinState::normal;
            else if (hasLocation(control, "rpager"))
                control.state = frame.rightPager ? SkinState::down : SkinState::normal;
        }
    }
    layoutForSize();
}

void TSkinWindow::layoutForSize() {
    TBaseSkinWindow::layoutForSize();
    if (skin()) {
        if (QWidget* client = childNamed("client")) {
            const QMargins& m = kFrameMargins;
            // The client fills the window less the frame margins on each side. For example, with
            // margins 4/26/4/4, a 308 x 330 window gives a 300 x 300 client at (4, 26).
            client->setGeometry(m.left(), m.top(), width() - m.left() - m.right(),
                                height() - m.top() - m.bottom());
            // A plain panel shows the frame's colour; a TSPanel the frame itself.
            if (!qobject_cast<TSPanel*>(client)) {
                QPalette palette = client->palette();
                // Only the first token of the skin's color value is used.
                const skin::SkinTokens tokens = skin::splitSkinTokens(skin()->value("color"));
                palette.setColor(QPalette::Window,
                                 skin::toQColor(skin::readColor(skin::tokenAt(tokens, 0))));
                client->setPalette(palette);
                client->setAutoFillBackground(true);
            }
        }
    }
    update();
}

void TSkinWindow::paintSkinBehind(QPainter& painter, const TSPanel& panel, const QRect& rect,
                                  QPoint origin) const {
    painter.save();
    // Saved, clipped and restored, so the handler leaves the panel's painter as it found it.
    painter.setClipRect(rect);
    painter.fillRect(rect, Qt::black);
    if (skin()) {
        // The frame's layout seen from the panel: the window's client
        // rectangle moved left and up by where the panel lies in it.
        const QPoint offset = panel.mapTo(this, QPoint(0, 0)) + origin;
        skin::paintControls(painter, *skin(), layoutRect().moved(-offset), rect);
    }
    painter.restore();
}

// ---- title -----------------------------------------------------------------

QRect TSkinWindow::captionRect() const {
    const TSkinCtl* caption = skin() ? skin()->controlByAction("caption") : nullptr;
    if (!caption) return {};
    const skin::SkinRect bounds = skin()->controlBounds(*caption, layoutRect());
    return QRect(bounds.left, bounds.top, int(bounds.width()), int(bounds.height()));
}

QString TSkinWindow::captionText() const {
    QString title = windowTitle();
    if (upperCase_)
        title = title.toUpper();
    else if (lowerCase_)
        title = title.toLower();
    // Casing happens before fitting, so the width is measured on the glyphs that are drawn.
    return skin::fitText(title, captionRect().width(), QFontMetrics(captionFont_));
}

void TSkinWindow::paintOverSkin(QPainter& painter) {
    const TSkinCtl* caption = skin()->controlByAction("caption");
    if (!caption) return;
    const QRect rect = captionRect();
    const QFontMetrics metrics(captionFont_);
    painter.setFont(captionFont_);
    // The caption's "text" colour while active, "inactive" otherwise.
    painter.setPen(skinColor(*caption, active_ ? "text" : "inactive"));
    const int top = rect.top() + (rect.height() - metrics.height()) / 2;
    painter.drawText(QPoint(rect.left(), top + metrics.ascent()), captionText());
}

// ---- activation, on top, modality ------------------------------------------

void TSkinWindow::changeEvent(QEvent* event) {
    TBaseSkinWindow::changeEvent(event);
    // A title change repaints only the caption rectangle.
    if (event->type() == QEvent::WindowTitleChange)
        update(captionRect());
    else if (event->type() == QEvent::ActivationChange)
        activationChanged(isActiveWindow());
}

void TSkinWindow::activationChanged(bool active) {
    // With a main window, the on-top flag is applied again at every activation change.
    if (mainWindow()) applyAlwaysOnTop();
    active_ = active;
    if (skin()) {
        for (TSkinCtl& control : skin()->controls)
            if (hasLocation(control, "header"))
                control.state = active ? SkinState::down : SkinState::normal;
    }
    update();
}

void TSkinWindow::applyAlwaysOnTop() {
    const bool on = alwaysOnTop();
    // Returning when the flag already matches avoids the hide that setWindowFlag can cause.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a flag may hide the window; it comes back where it was,
    // without taking the focus from the window the user is in.
    if (wasVisible && !isVisible()) {
        // The attribute's earlier value is put back after the show.
        const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    }
}

void TSkinWindow::showEvent(QShowEvent* event) {
    TBaseSkinWindow::showEvent(event);
    // Secondary windows stay with the main window: above it, and without a
    // taskbar entry of their own (Qt::Tool).
    QWidget* owner = mainWindow();
    // Both native windows must exist, and the main window gets no transient parent of itself.
    if (owner && owner != this && windowHandle() && owner->windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
}

void TSkinWindow::hideEvent(QHideEvent* event) {
    TBaseSkinWindow::hideEvent(event);
    endModalLoop();
}

void TSkinWindow::endModalLoop() {
    if (!modalLoop_) return;
    // A zero result means nothing was chosen, so a window closed any other way reports
    // kModalCancel.
    if (modalResult_ == 0) modalResult_ = kModalCancel;
    modalLoop_->exit(modalResult_);
    // Cleared so that a later hide or the destructor does not exit the loop again.
    modalLoop_ = nullptr;
}

int TSkinWindow::showModal() {
    // Reset so that a close without setModalResult yields kModalCancel rather than an earlier
    // run's result.
    modalResult_ = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    modalLoop_ = &loop;
    // The window may be destroyed during exec, since its destructor exits the loop; the QPointer
    // tells whether members can still be touched.
    QPointer<TSkinWindow> alive(this);
    const int result = loop.exec(QEventLoop::DialogExec);
    if (alive) {
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
    }
    return result;
}

void TSkinWindow::setModalResult(int result) {
    modalResult_ = result;
    // close() hides the window, and hideEvent then exits the modal loop with this result.
    if (result != 0) close();
}

// ---- keys ------------------------------------------------------------------

void TSkinWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        event->accept();
        // Escape closes the window with kModalCancel, also when it is not running modal.
        setModalResult(kModalCancel);
        return;
    }
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        event->accept();
        // Ctrl+Tab goes back in creation order, Ctrl+Shift+Tab forward.
        const bool forward =
            key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        if (TSkinWindow* target = cycleTarget(this, !forward)) {
            target->raise();
            target->activateWindow();
        }
        return;
    }
    // Every other key goes to the base class.
    TBaseSkinWindow::keyPressEvent(event);
}

}  // namespace sv::controls
