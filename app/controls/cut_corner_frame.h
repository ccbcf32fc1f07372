// The closed frame with corners cut by 2 pixels that the group box and the
// frame control draw: 1-pixel lines along the inside of `rect`.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace sv::controls {

void drawCutCornerFrame(QPainter& painter, const QRect& rect, const QColor& color);

}  // namespace sv::controls
