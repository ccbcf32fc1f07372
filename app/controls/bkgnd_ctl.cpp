/*
 * Paints what a background control's parent shows under it, for pictures drawn off the screen, and
 * draws the focus frame of keyboard controls. paintBackgroundUnder moves the painter to the
 * child's offset and asks paintParentBackground for the child's rectangle. That method clips to
 * the rectangle and falls back to a palette fill when no parent can paint.
 */
#include "app/controls/bkgnd_ctl.h"

#include <QPainter>

#include "app/controls/control_colors.h"

namespace sv::controls {

TBkgndCtl::TBkgndCtl(QWidget* parent) : QWidget(parent) {}

void TBkgndCtl::paintParentBackground(QPainter& painter, const QRect& rect) const {
    painter.save();
    // The clip keeps whatever the parent paints inside `rect`.
    painter.setClipRect(rect, Qt::IntersectClip);
    if (!controls::paintParentBackground(*this, painter)) {
        const QWidget* parent = parentWidget();
        // The fallback is the parent's background-role brush, or this control's window colour when
        // it has no parent.
        painter.fillRect(
            rect, parent ? parent->palette().brush(parent->backgroundRole()) : palette().window());
    }
    painter.restore();
}

void TBkgndCtl::paintBackgroundUnder(const QWidget& child, QPainter& painter) {
    painter.save();
    // The painter's origin starts at the child's top left, so shifting by minus the child's offset
    // puts it at this control's top left, as paintParentBackground expects.
    painter.translate(-child.mapTo(this, QPoint(0, 0)));
    paintParentBackground(painter, QRect(child.mapTo(this, QPoint(0, 0)), child.size()));
    painter.restore();
}

TKeybBkgndCtl::TKeybBkgndCtl(QWidget* parent) : TBkgndCtl(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TKeybBkgndCtl::drawFocusMark(QPainter& painter, const QRect& rect) const {
    if (!hasFocus()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kDimColor, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen on rect's right and bottom would fall outside it, so those edges move in by
    // one.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TKeybBkgndCtl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repaint so drawFocusMark adds or drops the frame.
    update();
}

void TKeybBkgndCtl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace sv::controls
