/*
 * Draws a closed octagonal outline, a rectangle whose four corners are cut diagonally by 2 pixels.
 */
#include "app/controls/cut_corner_frame.h"

#include <QPolygon>

namespace sv::controls {

void drawCutCornerFrame(QPainter& painter, const QRect& rect, const QColor& color) {
    constexpr int cut = 2;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // The points run clockwise from the top edge. right() and bottom() are the last pixel column
    // and row, so every line stays inside rect.
    const QPolygon outline({{l + cut, t},
                            {r - cut, t},
                            {r, t + cut},
                            {r, b - cut},
                            {r - cut, b},
                            {l + cut, b},
                            {l, b - cut},
                            {l, t + cut}});
    painter.save();
    // With antialiasing off, the 1-pixel diagonals stay crisp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outline);
    painter.restore();
}

}  // namespace sv::controls
