/*
 * Draws a window from a skin picture, places named child widgets on the skin's controls, and runs
 * the skin's buttons by mouse. SetSkin drops the cached picture and the hover and press indices,
 * then styles the children and lays them out. Every resize lays them out again, along with the
 * window mask. A press decides between sizing from a border, moving the window and pressing a
 * button, and the move and release handlers act on that choice through dragging_, sizing_, moving_
 * and pressedIndex_. The saved position is read by RestorePosition and written back on
 * destruction.
 */
#include "app/controls/base_skin_window.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <utility>

#include "app/controls/label_skin.h"
#include "app/controls/process_window_state.h"
#include "app/controls/s_panel.h"
#include "app/controls/tip_text.h"
#include "app/controls/window_position.h"
#include "app/skin/skin_paint.h"

namespace sv::controls {

using skin::SkinCtlKind;
using skin::SkinState;
using skin::TSkinCtl;

namespace {

// Painting through the window's mask: the paint region is a stack of
// rectangles, thin ones where the outline is round. The raster engine
// blits a picture fast under a rectangular clip but sends it through span
// blending under any other clip, and hands a copy of more than about a
// hundred spans to worker threads, which costs far more than the copy. So
// thick rectangles are copied each under its own rectangular clip, and runs
// of thin ones as one band (under the region's own clip) of few rows.
constexpr int kThinRows = 8;
// Runs of thin parts merge into one band until the next part would push it past this height. For
// example, eight touching 4-row parts make a 32-row band, and a ninth flushes it and starts a new
// one.
constexpr int kBandRows = 32;

// Only these two kinds take hover highlights in SetHot and become pressedIndex_ on a mouse press.
bool isButton(const TSkinCtl& control) {
    return control.kind == SkinCtlKind::button || control.kind == SkinCtlKind::statebutton;
}

// A skin rectangle as widget geometry (right and bottom one past the edge).
QRect toGeometry(const skin::SkinRect& r) {
    return QRect(r.left, r.top, int(r.width()), int(r.height()));
}

}  // namespace

TBaseSkinWindow::TBaseSkinWindow(QWidget* parent, Qt::WindowFlags flags)
    : TLocWindow(parent, flags) {
    // The skin (or black) paints every pixel; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Tips show whether or not the window is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Move events then arrive with no button held, which is what drives the border cursor and the
    // hover highlight in mouseMoveEvent.
    setMouseTracking(true);
}

TBaseSkinWindow::~TBaseSkinWindow() {
    // Writes nothing unless RestorePosition has run, since that is what sets savesPosition_ and
    // positionKey_.
    savePosition();
}

// ---- skin ------------------------------------------------------------------

void TBaseSkinWindow::SetSkin(std::shared_ptr<skin::TSkin> skin) {
    skin_ = std::move(skin);
    // The cached picture belongs to the old skin, and the hover and press indices point into its
    // control list, so none of them may carry over.
    picture_.forget();
    hotIndex_ = -1;
    pressedIndex_ = -1;
    ApplySkin();
    update();
}

void TBaseSkinWindow::ApplySkin() {
    styleSkinChildren();
    layoutForSize();
}

void TBaseSkinWindow::styleSkinChildren() {
    if (!skin_) return;
    for (const TSkinCtl& control : skin_->controls) {
        // Only controls of kind control stand for child widgets, found by an object name equal to
        // the control's action.
        if (control.kind != SkinCtlKind::control) continue;
        QWidget* child = childNamed(control.action);
        if (!child) continue;
        // Tried first, so a widget matched here never takes the plain QLabel branch below.
        if (auto* skinned = dynamic_cast<SkinnedLabel*>(child))
            skinned->applyLabelSkin(readLabelSkin(control));
        else if (auto* label = qobject_cast<QLabel*>(child))
            applyLabelSkin(*label, readLabelSkin(control));
        else if (auto* panel = qobject_cast<TSPanel*>(child))
            panel->setColor(skinColor(control, "color"));
    }
}

QWidget* TBaseSkinWindow::childNamed(const std::string& name) const {
    // A name must be required, because findChild with an empty name matches any child.
    if (name.empty()) return nullptr;
    return findChild<QWidget*>(QString::fromStdString(name));
}

skin::SkinRect TBaseSkinWindow::layoutRect() const {
    return skin::clientRect(width(), height());
}

void TBaseSkinWindow::layoutForSize() {
    if (!skin_) return;
    for (size_t i = 0; i < skin_->controls.size(); ++i) {
        TSkinCtl& control = skin_->controls[i];
        // Every control is numbered from 1 by its place in the list, including those with no child
        // widget.
        control.toolId = int(i) + 1;
        if (control.kind != SkinCtlKind::control) continue;
        if (QWidget* child = childNamed(control.action)) {
            placeChild(control, *child);
            child->setToolTip(tipMarkup(QString::fromStdString(control.tipText), QToolTip::font()));
        }
    }
    const QRegion region = skin_->windowRegion(layoutRect(), isMinimized());
    // An empty region from the skin leaves the window unmasked, so the whole rectangle shows.
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
    keepInsideWorkArea();
}

void TBaseSkinWindow::placeChild(const TSkinCtl& control, QWidget& child) const {
    const skin::SkinRect layout = layoutRect();
    QRect bounds;
    QRegion mask;
    if (control.shape == skin::SkinShape::rect) {
        bounds = toGeometry(skin::resolve(control.rect, layout));
    } else {
        // A polygon control with no points leaves its child where it was.
        if (control.points.empty()) return;
        const QPolygon polygon = skin::resolve(control.points, layout);
        bounds = toGeometry(skin::boundingBox(polygon));
        // Only the part of the child inside this window can show.
        mask = skin::polygonRegion(polygon.translated(-bounds.topLeft()),
                                   rect().translated(-bounds.topLeft()));
    }
    // A child inside another child is placed in its parent's coordinates.
    QWidget* parent = child.parentWidget();
    // Without this mapping, a nested child would be offset by its parent's position.
    if (parent && parent != this) bounds.moveTopLeft(parent->mapFrom(this, bounds.topLeft()));
    child.setGeometry(bounds);
    if (mask.isEmpty())
        child.clearMask();
    else
        child.setMask(mask);
}

// ---- control states --------------------------------------------------------

QRect TBaseSkinWindow::controlRect(int index) const {
    // No skin, or an index with no control, yields an empty rect, which RepaintControl then skips.
    const TSkinCtl* control = skin_ ? skin_->control(index) : nullptr;
    if (!control) return {};
    const skin::SkinRect bounds = skin_->controlBounds(*control, layoutRect());
    // Edges belong to a control (hit tests count them), so they repaint too.
    return QRect(bounds.left, bounds.top, int(bounds.width()) + 1, int(bounds.height()) + 1);
}

void TBaseSkinWindow::RepaintControl(int index) {
    const QRect rect = controlRect(index);
    if (!rect.isEmpty()) update(rect);
}

// Moves normal to down and hilite to hilitedown, or back again. Any other state is left as it is,
// and nothing repaints unless the state changed.
void TBaseSkinWindow::SetPressed(int index, bool on) {
    TSkinCtl* control = skin_ ? skin_->control(index) : nullptr;
    if (!control) return;
    SkinState state = control->state;
    if (on && state == SkinState::normal) state = SkinState::down;
    if (on && state == SkinState::hilite) state = SkinState::hilitedown;
    if (!on && state == SkinState::down) state = SkinState::normal;
    if (!on && state == SkinState::hilitedown) state = SkinState::hilite;
    if (state == control->state) return;
    control->state = state;
    RepaintControl(index);
}

// Clears the highlight of the old hot control before setting the new one. hotIndex_ is stored even
// for a non-button or -1, so a repeated call with the same index returns at once.
void TBaseSkinWindow::SetHot(int index) {
    if (index == hotIndex_) return;
    auto highlight = [this](int i, bool on) {
        TSkinCtl* control = skin_ ? skin_->control(i) : nullptr;
        if (!control || !isButton(*control)) return;
        SkinState state = control->state;
        if (on && state == SkinState::normal) state = SkinState::hilite;
        if (on && state == SkinState::down) state = SkinState::hilitedown;
        if (!on && state == SkinState::hilite) state = SkinState::normal;
        if (!on && state == SkinState::hilitedown) state = SkinState::down;
        if (state == control->state) return;
        control->state = state;
        RepaintControl(i);
    };
    highlight(hotIndex_, false);
    highlight(index, true);
    hotIndex_ = index;
}

int TBaseSkinWindow::ControlAt(int x, int y) const {
    return skin_ ? skin_->controlAt(QPoint(x, y), layoutRect()) : -1;
}

void TBaseSkinWindow::SetTip(int index, const QString& text) {
    TSkinCtl* control = skin_ ? skin_->control(index) : nullptr;
    if (!control) return;
    // The text is cut to kMaxTipLength before it is stored, and showTip reads it back from there.
    control->tipText = text.left(kMaxTipLength).toStdString();
    if (control->kind != SkinCtlKind::control) return;  // looked up when a tip is asked for
    if (QWidget* child = childNamed(control->action))
        child->setToolTip(tipMarkup(text, QToolTip::font()));
}

bool TBaseSkinWindow::showTip(QHelpEvent& event) {
    if (skin_) {
        // Walks from the last control to the first, so the later of two overlapping controls wins.
        for (int i = int(skin_->controls.size()); i-- > 0;) {
            const TSkinCtl& control = skin_->controls[size_t(i)];
            // A child placed on a control shows its own tip.
            if (control.kind == SkinCtlKind::control && childNamed(control.action)) continue;
            const QRect rect = controlRect(i);
            if (!rect.contains(event.pos())) continue;
            // The first control under the pointer decides: if its tip is empty, the search stops
            // and any tip is hidden.
            if (control.tipText.empty()) break;
            QToolTip::showText(event.globalPos(),
                               tipMarkup(QString::fromStdString(control.tipText), QToolTip::font()),
                               this, rect);
            return true;
        }
    }
    // Reached when no tip applies. The event is ignored, yet true tells event() it was handled, so
    // the base class never sees it.
    QToolTip::hideText();
    event.ignore();
    return true;
}

// ---- painting --------------------------------------------------------------

void TBaseSkinWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!skin_) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // picture_ keeps a rendered picture for this skin and size, and SetSkin clears it.
    const QImage& picture = picture_.current(*skin_, size());
    QRect band;
    const auto copyBand = [&] {
        if (!band.isEmpty()) painter.drawImage(band.topLeft(), picture, band);
        band = QRect();
    };
    for (const QRect& part : event->region()) {
        // For example, parts 3, 3 and 40 rows high: the two thin ones form a 6-row band, and the
        // 40-row part flushes that band and is then copied under its own rectangular clip.
        if (part.height() <= kThinRows && band.height() + part.height() <= kBandRows) {
            band |= part;
            continue;
        }
        copyBand();
        if (part.height() <= kThinRows) {
            band = part;
            continue;
        }
        painter.setClipRect(part);
        painter.drawImage(part.topLeft(), picture, part);
        painter.setClipping(false);
    }
    // Flushes a band still open after the last part.
    copyBand();
    paintOverSkin(painter);
}

// Does nothing here, so by default nothing is painted over the skin picture.
void TBaseSkinWindow::paintOverSkin(QPainter& /*painter*/) {}

// Copies the part of this window's picture that lies under `child` to the painter's origin, so a
// child can paint the skin as its own background.
void TBaseSkinWindow::paintBackgroundUnder(const QWidget& child, QPainter& painter) {
    const QRect area(child.mapTo(this, QPoint(0, 0)), child.size());
    if (!skin_) {
        painter.fillRect(QRect(QPoint(0, 0), area.size()), Qt::black);
        return;
    }
    painter.drawImage(QPoint(0, 0), picture_.current(*skin_, size()), area);
}

// ---- geometry --------------------------------------------------------------

BorderHit TBaseSkinWindow::borderAt(QPoint point) const {
    // Borders never start a resize when the window is not sizeable or is rolled up.
    return borderHitAt(point, size(), IsSizeable() && !rolledUp_);
}

int TBaseSkinWindow::rollupHeight() const {
    return skin_ ? skin_->rollupHeight() : skin::kDefaultRollupHeight;
}

void TBaseSkinWindow::toggleRollup() {
    rolledUp_ = !rolledUp_;
    if (rolledUp_) {
        // normalHeight_ keeps the unrolled height, which is what unrolling and savePosition use.
        normalHeight_ = height();
        resize(width(), rollupHeight());
    } else {
        resize(width(), normalHeight_);
    }
}

void TBaseSkinWindow::maximizeHeight() {
    const QRect area = workArea();
    rolledUp_ = false;
    // For example, a work area from y 0 with height 1040 and a window at y 100 give a height of
    // 940. rolledUp_ is cleared here without normalHeight_ being restored.
    if (area.isValid()) resize(width(), area.y() + area.height() - y());
}

QRect TBaseSkinWindow::workArea() const {
    const QScreen* current = screen();
    return current ? current->availableGeometry() : QRect();
}

void TBaseSkinWindow::keepInsideWorkArea() {
    // Only a top-level window is kept inside. The window is moved, never resized.
    if (!isWindow()) return;
    const QRect area = workArea();
    if (!area.isValid()) return;
    const QRect bounds = geometry();
    const QRect inside = keptInside(bounds, area);
    if (inside.topLeft() != bounds.topLeft()) move(inside.topLeft());
}

QSize TBaseSkinWindow::DefaultSize() const {
    const QScreen* current = screen();
    const QSize screenSize = current ? current->geometry().size() : QSize(800, 600);
    // With no screen this gives 400 by 300.
    return screenSize / 2;
}

void TBaseSkinWindow::resizeEvent(QResizeEvent* event) {
    TLocWindow::resizeEvent(event);
    // The mask and the child positions depend on the size, so they follow every resize.
    layoutForSize();
}

void TBaseSkinWindow::moveEvent(QMoveEvent* event) {
    TLocWindow::moveEvent(event);
    // Our own drags place the window inside already; this catches the rest.
    if (!dragging_) keepInsideWorkArea();
}

void TBaseSkinWindow::showEvent(QShowEvent* event) {
    TLocWindow::showEvent(event);
    // The window handle exists once the window is shown, so the screen signals can be connected
    // here.
    watchScreen();
    keepInsideWorkArea();
}

void TBaseSkinWindow::watchScreen() {
    QWindow* window = windowHandle();
    if (!window) return;
    // The old connections go first, so that following a window across screens does not stack
    // handlers.
    disconnect(screenChanged_);
    disconnect(workAreaChanged_);
    screenChanged_ = connect(window, &QWindow::screenChanged, this, [this] {
        // Reconnecting follows the new screen, so its work area changes are watched instead of the
        // old one's.
        watchScreen();
        keepInsideWorkArea();
    });
    if (QScreen* current = window->screen())
        workAreaChanged_ = connect(current, &QScreen::availableGeometryChanged, this,
                                   [this] { keepInsideWorkArea(); });
}

// ---- position --------------------------------------------------------------

void TBaseSkinWindow::RestorePosition() {
    RestorePosition(className());
}

void TBaseSkinWindow::RestorePosition(const std::string& key) {
    savesPosition_ = true;
    // Only a sizeable window stores or restores its size.
    savesSize_ = IsSizeable();
    positionKey_ = key;
    const SavedPosition saved = readWindowPosition(key);
    rolledUp_ = saved.rolledUp;
    QSize size = this->size();
    if (savesSize_) {
        // A missing saved width or height falls back to DefaultSize.
        if (saved.width == kUnsetPosition || saved.height == kUnsetPosition)
            size = DefaultSize();
        else
            size = QSize(saved.width, saved.height);
        // The saved height is the unrolled one, because savePosition stores normalHeight_ when
        // rolled up, so it becomes normalHeight_ and the window shows at rollup height.
        if (rolledUp_) {
            normalHeight_ = size.height();
            size.setHeight(rollupHeight());
        }
    } else if (rolledUp_) {
        normalHeight_ = height();
        size.setHeight(rollupHeight());
    }
    resize(size);
    const QScreen* current = screen();
    const QRect screenRect = current ? current->geometry() : QRect(0, 0, 800, 600);
    // An unset position centres the window. For example, a 1920-wide screen and a 400-wide window
    // give a left edge of 760.
    const int left = saved.left != kUnsetPosition
                         ? saved.left
                         : screenRect.x() + (screenRect.width() - width()) / 2;
    const int top = saved.top != kUnsetPosition
                        ? saved.top
                        : screenRect.y() + (screenRect.height() - height()) / 2;
    move(left, top);
    keepInsideWorkArea();
}

void TBaseSkinWindow::savePosition() const {
    if (!savesPosition_) return;
    SavedPosition position;
    position.left = x();
    position.top = y();
    position.width = width();
    // Storing normalHeight_ means a restored window that is unrolled later returns to its full
    // height.
    position.height = rolledUp_ ? normalHeight_ : height();
    position.rolledUp = rolledUp_;
    writeWindowPosition(positionKey_, position, savesSize_);
}

// ---- actions ---------------------------------------------------------------

void TBaseSkinWindow::DoAction(const TSkinCtl& control, bool /*alternate*/) {
    // Only these four actions are handled here, and `alternate` is not used.
    if (control.action == "close")
        close();
    else if (control.action == "minimize")
        showMinimized();
    else if (control.action == "rollup")
        toggleRollup();
    else if (control.action == "maximize")
        maximizeHeight();
}

// ---- mouse -----------------------------------------------------------------

void TBaseSkinWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    dragging_ = true;
    dragStart_ = event->globalPosition().toPoint();
    pressedIndex_ = -1;
    // A press on a sizing border starts a resize from startBounds_ and checks no controls.
    sizeEdge_ = borderAt(point);
    sizing_ = sizeEdge_ != BorderHit::none;
    moving_ = false;
    if (sizing_) {
        startBounds_ = geometry();
        return;
    }
    const int index = ControlAt(point.x(), point.y());
    const TSkinCtl* control = skin_ ? skin_->control(index) : nullptr;
    // The window moves when the press lands on no control, or on a simple, header, control-kind or
    // "caption" control. A button with the "caption" action both moves the window and is pressed.
    moving_ = !control || control->kind == SkinCtlKind::simple ||
              control->kind == SkinCtlKind::header || control->kind == SkinCtlKind::control ||
              control->action == "caption";
    if (moving_) startPos_ = pos();
    if (control && isButton(*control)) {
        SetPressed(index, true);
        pressedIndex_ = index;
    }
}

void TBaseSkinWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The delta is measured from the press, so each move works from the starting bounds or
    // position rather than from the last step.
    const QPoint delta = event->globalPosition().toPoint() - dragStart_;
    if (!dragging_) {
        setCursor(borderCursor(borderAt(point)));
        SetHot(ControlAt(point.x(), point.y()));
    } else if (sizing_) {
        setGeometry(sizedRect(startBounds_, sizeEdge_, delta, rollupHeight(), workArea()));
    } else if (moving_) {
        const QRect area = workArea();
        QRect bounds(startPos_ + delta, size());
        if (area.isValid()) bounds = keptInside(bounds, area);
        move(bounds.topLeft());
    } else if (pressedIndex_ >= 0) {
        // A pressed button shows as down only while the pointer stays over it.
        SetPressed(pressedIndex_, ControlAt(point.x(), point.y()) == pressedIndex_);
    }
}

void TBaseSkinWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    dragging_ = moving_ = sizing_ = false;
    const int pressed = std::exchange(pressedIndex_, -1);
    const QPoint point = event->position().toPoint();
    const int under = ControlAt(point.x(), point.y());
    if (pressed >= 0) SetPressed(pressed, false);
    // The hover highlight is only set when no button is still held.
    if (event->buttons() == Qt::NoButton) SetHot(under);
    // The action may replace the skin or close the window: keep the skin
    // alive for it, and touch nothing of this window after it.
    const std::shared_ptr<skin::TSkin> keep = skin_;
    const TSkinCtl* control = keep ? keep->control(pressed) : nullptr;
    // The action runs only when the release lands on the control that was pressed.
    if (!control || control->action.empty() || under != pressed) return;
    const bool alternate =
        event->button() == Qt::RightButton || event->modifiers().testFlag(Qt::ShiftModifier);
    DoAction(*control, alternate);
}

void TBaseSkinWindow::cancelDrag() {
    if (!dragging_) return;
    // Clears the drag and the pressed state without running any action.
    dragging_ = moving_ = sizing_ = false;
    if (pressedIndex_ >= 0) SetPressed(std::exchange(pressedIndex_, -1), false);
}

void TBaseSkinWindow::leaveEvent(QEvent* event) {
    TLocWindow::leaveEvent(event);
    SetHot(-1);
}

// ---- keys and events -------------------------------------------------------

void TBaseSkinWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        // F1 is accepted even when no help hook is set, so the base class never receives it.
        if (const HelpHook& hook = helpHook()) hook(*this, helpTopic_);
        event->accept();
        return;
    }
    TLocWindow::keyPressEvent(event);
}

bool TBaseSkinWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ToolTip:
            // Tooltips are answered entirely by showTip and never reach TLocWindow.
            return showTip(*static_cast<QHelpEvent*>(event));
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
        case QEvent::UngrabMouse:
            // Losing activation, hiding or losing the mouse grab ends any drag, so no press stays
            // stuck down.
            cancelDrag();
            break;
        default:
            break;
    }
    return TLocWindow::event(event);
}

}  // namespace sv::controls
