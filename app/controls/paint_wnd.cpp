/*
 * Fills the widget with its colour unless OnPaint is set, in which case OnPaint alone paints it;
 * setColor repaints only when the colour changes.
 */
#include "app/controls/paint_wnd.h"

#include <QPainter>

namespace sv::controls {

TPaintWnd::TPaintWnd(QWidget* parent) : QWidget(parent) {}

void TPaintWnd::setColor(const QColor& value) {
    if (value == color_) return;
    color_ = value;
    update();
}

void TPaintWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (OnPaint) {
        OnPaint(*this, painter);
        return;
    }
    painter.fillRect(rect(), color_);
}

}  // namespace sv::controls
