/*
 * A panel that either fills with its own colour or hands all background painting to OnPaintBkgnd.
 * Children can ask it to paint the background that lies beneath them.
 */
#include "app/controls/s_panel.h"

#include <QPaintEvent>
#include <QPainter>

namespace sv::controls {

TSPanel::TSPanel(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted here; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSPanel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void TSPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (OnPaintBkgnd) {
        OnPaintBkgnd(painter, event->rect(), QPoint(0, 0));
        return;
    }
    painter.fillRect(event->rect(), color_);
}

void TSPanel::paintBackgroundUnder(const QWidget& child, QPainter& painter) {
    const QRect area(QPoint(0, 0), child.size());
    if (OnPaintBkgnd) {
        // The offset is the child's origin in panel coordinates, so one handler can draw a
        // continuous background across the panel and its children.
        OnPaintBkgnd(painter, area, child.mapTo(this, QPoint(0, 0)));
        return;
    }
    painter.fillRect(area, color_);
}

}  // namespace sv::controls
