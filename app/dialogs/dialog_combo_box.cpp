/*
 * Lets QComboBox draw the box first, then paints an antialiased filled triangle over the drop-down
 * strip, amber when enabled and grey when disabled, as the arrow.
 */
#include "app/dialogs/dialog_combo_box.h"

#include <QPainter>
#include <QPainterPath>

namespace sv::dialogs {

void DialogComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred in the 16-pixel drop-down strip at the right edge.
    const QPointF centre(width() - 9.5, height() / 2.0 + 0.5);
    QPainterPath arrow;
    // The triangle is 8 pixels wide at the top and 4.5 pixels tall, pointing down at the centre.
    arrow.moveTo(centre + QPointF(-4, -2));
    arrow.lineTo(centre + QPointF(4, -2));
    arrow.lineTo(centre + QPointF(0, 2.5));
    arrow.closeSubpath();
    painter.fillPath(arrow, isEnabled() ? QColor(0xFF, 0xB8, 0x70) : QColor(0x8A, 0x8D, 0x94));
}

}  // namespace sv::dialogs
