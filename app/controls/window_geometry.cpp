/*
 * Implements the border arithmetic of a skinned window. borderHitAt classifies a client point, and
 * borderCursor maps that result to a resize cursor. sizedRect uses four small predicates to decide
 * which edges a drag moves, applies the minimum size and then clamps every edge into the work
 * area. keptInside moves a whole rectangle without resizing it.
 */
#include "app/controls/window_geometry.h"

#include <algorithm>

namespace sv::controls {

// Columns are tested before rows, and a corner reaches 16 pixels along each edge. In a 400×300
// window, (2,10) is topLeft through the left column and (10,2) is topLeft through the top row. The
// left strip is x 0 to 3 and the right strip is x 397 to 399.
BorderHit borderHitAt(QPoint point, QSize size, bool hasBorders) {
    if (!hasBorders) return BorderHit::none;
    const int x = point.x(), y = point.y(), w = size.width(), h = size.height();
    if (x < kBorderThickness) {
        if (y < kCornerLength) return BorderHit::topLeft;
        if (y > h - kCornerLength) return BorderHit::bottomLeft;
        return BorderHit::left;
    }
    if (x > w - kBorderThickness) {
        if (y < kCornerLength) return BorderHit::topRight;
        if (y > h - kCornerLength) return BorderHit::bottomRight;
        return BorderHit::right;
    }
    if (y < kBorderThickness) {
        if (x < kCornerLength) return BorderHit::topLeft;
        if (x > w - kCornerLength) return BorderHit::topRight;
        return BorderHit::top;
    }
    if (y > h - kBorderThickness) {
        if (x < kCornerLength) return BorderHit::bottomLeft;
        if (x > w - kCornerLength) return BorderHit::bottomRight;
        return BorderHit::bottom;
    }
    return BorderHit::none;
}

Qt::CursorShape borderCursor(BorderHit hit) {
    switch (hit) {
        case BorderHit::left:
        case BorderHit::right:
            return Qt::SizeHorCursor;
        case BorderHit::top:
        case BorderHit::bottom:
            return Qt::SizeVerCursor;
        case BorderHit::topRight:
        case BorderHit::bottomLeft:
            return Qt::SizeBDiagCursor;
        case BorderHit::topLeft:
        case BorderHit::bottomRight:
            return Qt::SizeFDiagCursor;
        case BorderHit::none:
            break;
    }
    // Reached only for none, because every other enumerator returns inside the switch.
    return Qt::ArrowCursor;
}

namespace {

// A corner counts as moving both of its edges, so a topLeft drag runs both the left and the top
// branch below.
bool movesLeft(BorderHit e) {
    return e == BorderHit::left || e == BorderHit::topLeft || e == BorderHit::bottomLeft;
}
bool movesRight(BorderHit e) {
    return e == BorderHit::right || e == BorderHit::topRight || e == BorderHit::bottomRight;
}
bool movesTop(BorderHit e) {
    return e == BorderHit::top || e == BorderHit::topLeft || e == BorderHit::topRight;
}
bool movesBottom(BorderHit e) {
    return e == BorderHit::bottom || e == BorderHit::bottomLeft || e == BorderHit::bottomRight;
}

}  // namespace

QRect sizedRect(const QRect& start, BorderHit edge, QPoint delta, int minHeight,
                const QRect& workArea) {
    // right and bottom are one past the last pixel: a 400-wide rect at left 100 has right 500.
    int left = start.left(), top = start.top();
    int right = left + start.width(), bottom = top + start.height();
    // The moved edge stops kMinDragWidth short of the fixed one. Dragging left by +500 from 100
    // with right 500 gives min(600, 380) = 380, which is 120 wide.
    if (movesLeft(edge)) left = std::min(left + delta.x(), right - kMinDragWidth);
    if (movesRight(edge)) right = std::max(right + delta.x(), left + kMinDragWidth);
    // The height limit is minHeight from the caller, not a constant, so a rolled-up window can be
    // limited to its rolled height.
    if (movesTop(edge)) top = std::min(top + delta.y(), bottom - minHeight);
    if (movesBottom(edge)) bottom = std::max(bottom + delta.y(), top + minHeight);
    const int areaRight = workArea.left() + workArea.width();
    const int areaBottom = workArea.top() + workArea.height();
    // The minimum size is applied first and clamping second. A right edge dragged to 1400 in a
    // 1000-wide area stops at 1000.
    left = std::clamp(left, workArea.left(), areaRight);
    right = std::clamp(right, workArea.left(), areaRight);
    top = std::clamp(top, workArea.top(), areaBottom);
    bottom = std::clamp(bottom, workArea.top(), areaBottom);
    return QRect(left, top, right - left, bottom - top);
}

QRect keptInside(QRect rect, const QRect& workArea) {
    // Left and top are pulled in first, and right and bottom overhangs are pushed back afterwards.
    // A 1200×900 rect in area (0,30,1000,770) therefore goes to (0,30), then to (−200,−100),
    // aligned right and bottom.
    if (rect.left() < workArea.left()) rect.moveLeft(workArea.left());
    if (rect.top() < workArea.top()) rect.moveTop(workArea.top());
    const int overRight = rect.x() + rect.width() - (workArea.x() + workArea.width());
    if (overRight > 0) rect.translate(-overRight, 0);
    const int overBottom = rect.y() + rect.height() - (workArea.y() + workArea.height());
    if (overBottom > 0) rect.translate(0, -overBottom);
    return rect;
}

}  // namespace sv::controls
