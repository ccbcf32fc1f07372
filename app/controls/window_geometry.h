// The geometry of a skinned window's own moving and sizing: which border a
// point is on, the cursor for it, the rectangle a border drag gives, and
// pushing a rectangle back into the work area. Rectangles are QRects in
// screen coordinates; "right" and "bottom" below mean one past the last
// pixel, as the arithmetic of dragged edges needs.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace sv::controls {

enum class BorderHit { none, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

inline constexpr int kBorderThickness = 4;
inline constexpr int kCornerLength = 16;
// A border drag never makes a window narrower than this.
inline constexpr int kMinDragWidth = 120;

// The border under a client point of a window of `size`; none when the
// window has no borders (not sizeable, or rolled up).
BorderHit borderHitAt(QPoint point, QSize size, bool hasBorders);

Qt::CursorShape borderCursor(BorderHit hit);

// The window rectangle after dragging the `edge` of `start` by `delta`: a
// moved left or right edge keeps the window kMinDragWidth wide, a moved top
// or bottom edge keeps it `minHeight` high; then every edge is clamped into
// the work area.
QRect sizedRect(const QRect& start, BorderHit edge, QPoint delta, int minHeight,
                const QRect& workArea);

// The rectangle shifted, edge by edge (left, top, right, bottom, in that
// order), back inside the work area. One larger than the work area ends
// aligned to its right and bottom.
QRect keptInside(QRect rect, const QRect& workArea);

}  // namespace sv::controls
