// Anchored coordinates resolved against a layout rectangle. All arithmetic is
// done in 64 bits and clamped, so that no description can overflow it.
#include "app/skin/skin_geometry.h"

#include <algorithm>

namespace sv::skin {

int32_t clampCoordinate(int64_t value) {
    // Example: 70000 becomes 65536 and -70000 becomes -65536.
    return int32_t(std::clamp<int64_t>(value, -kSkinCoordinateLimit, kSkinCoordinateLimit));
}

SkinRect SkinRect::normalized() const {
    // Swaps corners so that left ≤ right and top ≤ bottom; the result never has a negative width.
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

SkinRect SkinRect::moved(QPoint offset) const {
    // Each sum is widened to 64 bits before clamping: 65530 plus an offset of 10 becomes 65536
    // rather than wrapping.
    return {clampCoordinate(int64_t(left) + offset.x()), clampCoordinate(int64_t(top) + offset.y()),
            clampCoordinate(int64_t(right) + offset.x()),
            clampCoordinate(int64_t(bottom) + offset.y())};
}

QRect SkinRect::toQRect() const {
    // QRect takes a width and height; because right and bottom are one past the last pixel, these
    // are exactly right − left and bottom − top.
    if (isEmpty()) return {};
    return QRect(left, top, int(width()), int(height()));
}

SkinRect clientRect(int width, int height) {
    // A client of w × h becomes (0,0)–(w,h), with right and bottom one past the last pixel.
    return {0, 0, clampCoordinate(width), clampCoordinate(height)};
}

QPoint resolve(const AnchoredPoint& point, const SkinRect& layout) {
    // A far-anchored coordinate counts inward from the far edge: x = 5 with xFromFar against a
    // right edge of 100 gives 95.
    const int64_t x =
        point.xFromFar ? int64_t(layout.right) - point.x : int64_t(layout.left) + point.x;
    const int64_t y =
        point.yFromFar ? int64_t(layout.bottom) - point.y : int64_t(layout.top) + point.y;
    return {clampCoordinate(x), clampCoordinate(y)};
}

SkinRect resolve(const AnchoredRect& rect, const SkinRect& layout) {
    const QPoint a = resolve(rect.first, layout);
    const QPoint b = resolve(rect.second, layout);
    // Normalising keeps left ≤ right even when the anchors cross, as with a narrow window and
    // corners anchored to opposite edges.
    return SkinRect{a.x(), a.y(), b.x(), b.y()}.normalized();
}

QPolygon resolve(const std::vector<AnchoredPoint>& points, const SkinRect& layout) {
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const AnchoredPoint& point : points) polygon.append(resolve(point, layout));
    return polygon;
}

SkinRect boundingBox(const QPolygon& points) {
    if (points.isEmpty()) return {};
    // The box is seeded with the first point so no sentinel values are needed; right and bottom
    // stay the largest coordinates seen.
    SkinRect box{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
    for (const QPoint& p : points) {
        box.left = std::min(box.left, p.x());
        box.top = std::min(box.top, p.y());
        box.right = std::max(box.right, p.x());
        box.bottom = std::max(box.bottom, p.y());
    }
    return box;
}

}  // namespace sv::skin
