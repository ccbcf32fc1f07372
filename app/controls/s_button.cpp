/*
 * Keeps hot_ (pointer over the button) and pressedWith_ (the one mouse button held). From these
 * and the style, frameIndex picks the bitmap frame that paintEvent copies. A release of the
 * pressing button over the button steps Down or State through advance, then run calls a handler,
 * falling back to the other one when the first is unset. Mouse tracking keeps hot_ current while
 * no button is held.
 */
#include "app/controls/s_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace sv::controls {

TSButton::TSButton(QWidget* parent) : TBkgndCtl(parent) {
    resize(sizeHint());
    // Hot follows the pointer also between enter and leave events.
    setMouseTracking(true);
}

void TSButton::setStyle(TNBStyle value) {
    style_ = value;
    update();
}

void TSButton::setState(TNBState value) {
    state_ = value;
    update();
}

void TSButton::setDown(bool value) {
    down_ = value;
    update();
}

void TSButton::setBitmap(const QPixmap& value) {
    bitmap_ = value;
    update();
}

void TSButton::setCaption(const QString& value) {
    caption_ = value;
    update();
}

int TSButton::frameIndex() const {
    const int hot = hot_ ? 1 : 0;
    switch (style_) {
        case TNBStyle::tbOnOff:
            return (down_ ? 2 : 0) + hot;
        case TNBStyle::tb3State:
            return 2 * int(state_) + hot;
        case TNBStyle::tbPush:
            // A press with the pointer off the button shows frame 0, as if not pressed.
            return hot_ ? (pressedWith_ != Qt::NoButton ? 2 : 1) : 0;
    }
    return 0;
}

void TSButton::advance() {
    if (style_ == TNBStyle::tbOnOff) setDown(!down_);
    if (style_ == TNBStyle::tb3State) setState(TNBState((int(state_) + 1) % 3));
}

void TSButton::run(const Event& first, const Event& otherwise) {
    if (first)
        first(*this);
    else if (otherwise)
        otherwise(*this);
}

void TSButton::SimClick() {
    advance();
    if (OnClick) OnClick(*this);
}

void TSButton::SimRClick() {
    advance();
    if (OnRClick) OnRClick(*this);
}

void TSButton::setHot(bool hot) {
    if (hot == hot_) return;
    hot_ = hot;
    update();
}

void TSButton::enterEvent(QEnterEvent*) {
    setHot(true);
}

void TSButton::leaveEvent(QEvent*) {
    setHot(false);
}

void TSButton::mousePressEvent(QMouseEvent* event) {
    // A second button pressed while one is held is ignored, so each release is matched against the
    // first button.
    if (pressedWith_ != Qt::NoButton) return;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    pressedWith_ = event->button();
    setHot(rect().contains(event->position().toPoint()));
    update();
}

void TSButton::mouseMoveEvent(QMouseEvent* event) {
    setHot(rect().contains(event->position().toPoint()));
}

void TSButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != pressedWith_) return;
    pressedWith_ = Qt::NoButton;
    const bool over = rect().contains(event->position().toPoint());
    setHot(over);
    update();
    // Releasing outside the button cancels: no state change and no handler.
    if (!over) return;
    if (event->button() == Qt::LeftButton) {
        advance();
        run(OnClick, OnRClick);
    } else {
        // A right click that has its own handler leaves the state alone.
        if (!OnRClick) advance();
        run(OnRClick, OnClick);
    }
}

void TSButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int index = frameIndex();
    // This one sunk flag drives both the bevel state and the caption's 1-pixel shift below.
    const bool sunk = down_ || state_ != TNBState::tbOff || pressedWith_ != Qt::NoButton;
    if (bitmap_.isNull()) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= sunk ? QStyle::State_Sunken : QStyle::State_Raised;
        if (hot_) option.state |= QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    } else {
        // Frame n is the strip from x = n * width of the bitmap: a 26-pixel-wide button in frame 3
        // copies from x 78, and the height is limited to the bitmap's.
        painter.drawPixmap(
            QPoint(0, 0), bitmap_,
            QRect(index * width(), 0, width(), std::min(height(), bitmap_.height())));
    }
    if (caption_.isEmpty()) return;
    const int shift = sunk ? 1 : 0;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine,
                     caption_);
}

}  // namespace sv::controls
