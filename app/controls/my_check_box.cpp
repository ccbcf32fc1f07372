/*
 * Draws and drives a check box, or a radio button when GroupIndex is not 0. A left press inside
 * activeRect starts a press, tracked by pressed_ and pressedInside_, which selects the pressed
 * frame. A release inside toggles the box, or checks it when grouped, and then runs OnClick. A
 * Space release changes the state the same way but does not run OnClick. Painting uses the check
 * picture's frames, or a plain 13-pixel box with the palette's colours when the picture is
 * missing.
 */
#include "app/controls/my_check_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/controls/control_colors.h"
#include "app/controls/control_pictures.h"

namespace sv::controls {

namespace {

constexpr int kPlainBox = 13;  // the box drawn without its picture
constexpr int kCaptionGap = 4;

}  // namespace

TMyCheckBox::TMyCheckBox(QWidget* parent) : TKeybBkgndCtl(parent) {
    resize(sizeHint());
}

void TMyCheckBox::setChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    // Only checking clears mates; their setChecked(false) does not clear anything further.
    if (checked_ && groupIndex_ != 0) uncheckGroupMates();
    update();
}

void TMyCheckBox::setCaption(const QString& value) {
    caption_ = value;
    update();
}

void TMyCheckBox::uncheckGroupMates() {
    if (!parentWidget()) return;
    for (TMyCheckBox* mate : parentWidget()->findChildren<TMyCheckBox*>(Qt::FindDirectChildrenOnly))
        if (mate != this && mate->groupIndex_ == groupIndex_) mate->setChecked(false);
}

QSize TMyCheckBox::boxSize() const {
    const QPixmap& picture = controlPictures().check;
    if (picture.isNull()) return {kPlainBox, kPlainBox};
    // The picture holds four frames side by side, so one box is a quarter of its width.
    return {picture.width() / 4, picture.height()};
}

QRect TMyCheckBox::boxRect() const {
    const QSize box = boxSize();
    const int top = (height() - box.height()) / 2;
    // Without a caption, the box is centred; in a 150-pixel control, a 13-pixel box starts at x =
    // 68. With a caption, it sits at the left edge.
    if (caption_.isEmpty()) return QRect(QPoint((width() - box.width()) / 2, top), box);
    return QRect(QPoint(0, top), box);
}

QRect TMyCheckBox::activeRect() const {
    const QRect box = boxRect();
    if (caption_.isEmpty()) return box;
    // With a 13-pixel box at x = 0, the caption area ends at 13 + 4 + the caption's advance, but
    // no further than the control's width.
    const int end = box.right() + 1 + kCaptionGap + fontMetrics().horizontalAdvance(caption_);
    return QRect(0, 0, std::min(end, width()), height());
}

void TMyCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = boxRect();
    const QPixmap& picture = controlPictures().check;
    if (picture.isNull()) {
        painter.setPen(kMarkColor);
        painter.setBrush(pressedInside_ ? palette().mid() : palette().base());
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (checked_) painter.fillRect(box.adjusted(3, 3, -3, -3), palette().text());
    } else {
        const int side = box.width();
        painter.drawPixmap(box.topLeft(), picture, QRect(frame() * side, 0, side, box.height()));
    }
    if (caption_.isEmpty()) {
        // Without a caption, the focus mark surrounds the box, 2 pixels out.
        drawFocusMark(painter, box.adjusted(-2, -2, 2, 2));
        return;
    }
    const QRect text(box.right() + 1 + kCaptionGap, 0, width() - box.right() - 1 - kCaptionGap,
                     height());
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText) : kDimColor);
    painter.setFont(font());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
    const int advance = fontMetrics().horizontalAdvance(caption_);
    // The focus mark surrounds the caption's text line and is clipped to the text area.
    drawFocusMark(painter,
                  QRect(text.left() - 2, (height() - fontMetrics().height()) / 2 - 1,
                        std::min(advance + 4, text.width() + 2), fontMetrics().height() + 2));
}

void TMyCheckBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press beyond the caption's end or outside the box neither takes the focus nor starts a
    // press.
    if (!activeRect().contains(event->position().toPoint())) return;
    setFocus(Qt::MouseFocusReason);
    pressed_ = pressedInside_ = true;
    update();
}

void TMyCheckBox::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const bool inside = activeRect().contains(event->position().toPoint());
    // A repaint happens only when the pointer crosses the edge of the active area.
    if (inside == pressedInside_) return;
    pressedInside_ = inside;
    update();
}

void TMyCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    // The press ends wherever the pointer is released, but the state changes only on a release
    // inside.
    pressed_ = pressedInside_ = false;
    update();
    if (!activeRect().contains(event->position().toPoint())) return;
    // A grouped box always becomes checked, so a click never unchecks a radio button.
    setChecked(groupIndex_ != 0 ? true : !checked_);
    if (OnClick) OnClick(*this);
}

void TMyCheckBox::keyPressEvent(QKeyEvent* event) {
    // Space acts when it is released; the press is taken so that it does
    // not reach the window.
    if (event->key() == Qt::Key_Space) return;
    TKeybBkgndCtl::keyPressEvent(event);
}

void TMyCheckBox::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        TKeybBkgndCtl::keyReleaseEvent(event);
        return;
    }
    // A radio button that is already checked stays checked.
    if (groupIndex_ == 0)
        setChecked(!checked_);
    else if (!checked_)
        setChecked(true);
}

}  // namespace sv::controls
