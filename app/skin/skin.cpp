// The skin's lookups and geometry.
#include "app/skin/skin.h"

#include <algorithm>

namespace sv::skin {

TSkinCtl* TSkin::control(int index) {
    // The negative check also covers the -1 that indexOfAction returns, so a failed lookup comes
    // back as null.
    return index >= 0 && size_t(index) < controls.size() ? &controls[size_t(index)] : nullptr;
}

const TSkinCtl* TSkin::control(int index) const {
    // The const overload reuses the non-const bounds check and writes nothing through the pointer.
    return const_cast<TSkin*>(this)->control(index);
}

int TSkin::indexOfAction(std::string_view action) const {
    // A linear scan that returns the first exact match, so when two controls share an action the
    // earlier one wins.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].action == action) return int(i);
    return -1;
}

TSkinCtl* TSkin::controlByAction(std::string_view action) {
    return control(indexOfAction(action));
}

const TSkinCtl* TSkin::controlByAction(std::string_view action) const {
    return control(indexOfAction(action));
}

int TSkin::rollupHeight() const {
    // Only the first token of `rollup` counts: "30000" is capped to kMaxSkinSize, and "0" gives
    // kDefaultRollupHeight.
    const int32_t height = parsePlainNumber(tokenAt(splitSkinTokens(value("rollup")), 0));
    return height < 1 ? kDefaultRollupHeight : std::min(height, kMaxSkinSize);
}

namespace {

// One side of the clipping rectangle: which points lie on its inner side,
// and where an edge crosses it.
template <class Inside, class Crossing>
QPolygon clippedToSide(const QPolygon& polygon, Inside inside, Crossing crossing) {
    // Walks every edge from previous to current, starting with the closing edge from the last
    // point. An edge that crosses the side adds its crossing point, and an end point on the inner
    // side is kept. An empty polygon yields an empty one.
    QPolygon out;
    const qsizetype count = polygon.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QPoint current = polygon[i];
        const QPoint previous = polygon[(i + count - 1) % count];
        const bool currentIn = inside(current), previousIn = inside(previous);
        if (currentIn != previousIn) out << crossing(previous, current);
        if (currentIn) out << current;
    }
    return out;
}

// The point at `at` on the line through a and b, along the coordinate
// `along` (0 for x, 1 for y), rounded; a and b lie on both sides of `at`.
QPoint crossingAt(QPoint a, QPoint b, int64_t at, int along) {
    const int64_t a0 = along ? a.y() : a.x(), a1 = along ? a.x() : a.y();
    const int64_t b0 = along ? b.y() : b.x(), b1 = along ? b.x() : b.y();
    const int64_t span = b0 - a0;  // never 0: a and b are on both sides
    // Interpolates with doubled terms so the result rounds instead of truncating. For a = (0,0), b
    // = (4,2), at = 1 along x: span = 4, so (2*1*2 + 4) / 8 = 1 and the point is (1,1).
    const int64_t other = a1 + ((b1 - a1) * (at - a0) * 2 + span) / (2 * span);
    return along ? QPoint(int(other), int(at)) : QPoint(int(at), int(other));
}

}  // namespace

QPolygon clippedToRect(const QPolygon& polygon, const QRect& rect) {
    const int64_t left = rect.left(), right = rect.right(), top = rect.top(),
                  bottom = rect.bottom();
    // The polygon is clipped to left, right, top and bottom in turn, and each pass works on the
    // previous pass's result.
    QPolygon cut = clippedToSide(
        polygon, [&](QPoint p) { return p.x() >= left; },
        [&](QPoint a, QPoint b) { return crossingAt(a, b, left, 0); });
    cut = clippedToSide(
        cut, [&](QPoint p) { return p.x() <= right; },
        [&](QPoint a, QPoint b) { return crossingAt(a, b, right, 0); });
    cut = clippedToSide(
        cut, [&](QPoint p) { return p.y() >= top; },
        [&](QPoint a, QPoint b) { return crossingAt(a, b, top, 1); });
    return clippedToSide(
        cut, [&](QPoint p) { return p.y() <= bottom; },
        [&](QPoint a, QPoint b) { return crossingAt(a, b, bottom, 1); });
}

QRegion polygonRegion(const QPolygon& points, const QRect& within) {
    // A margin keeps the runs along the sides off the pixels asked about.
    const QRect cutAt = within.adjusted(-2, -2, 2, 2);
    // The final `& within` removes the margin again, so the runs laid along the cut sides never
    // reach the returned region.
    return QRegion(clippedToRect(points, cutAt), Qt::WindingFill) & within;
}

SkinRect TSkin::controlBounds(const TSkinCtl& ctl, const SkinRect& layout) const {
    // A polygon's bounds come from boundingBox, whose right and bottom are the largest coordinates
    // rather than one past them.
    if (ctl.shape == SkinShape::polygon) return boundingBox(resolve(ctl.points, layout));
    return resolve(ctl.rect, layout);
}

bool TSkin::hitTest(const TSkinCtl& ctl, QPoint point, const SkinRect& layout) const {
    if (ctl.shape == SkinShape::polygon) {
        const QPolygon polygon = resolve(ctl.points, layout);
        // The bounding box answers most misses without building a region.
        const SkinRect box = boundingBox(polygon);
        // The comparisons are inclusive because the box's right and bottom are points the polygon
        // actually reaches.
        if (point.x() < box.left || point.x() > box.right || point.y() < box.top ||
            point.y() > box.bottom)
            return false;
        // The region is built only over the single pixel asked about, so the cost stays small
        // however far the polygon reaches.
        return polygonRegion(polygon, QRect(point, QSize(1, 1))).contains(point);
    }
    const SkinRect r = resolve(ctl.rect, layout);
    // Right and bottom are included, so a control resolved to 0,0–10,10 answers at x = 10.
    return point.x() >= r.left && point.x() <= r.right && point.y() >= r.top &&
           point.y() <= r.bottom;
}

int TSkin::controlAt(QPoint point, const SkinRect& layout) const {
    // Counting down makes the last-listed control, the one painted on top, win where controls
    // overlap.
    for (size_t i = controls.size(); i-- > 0;)
        if (hitTest(controls[i], point, layout)) return int(i);
    return -1;
}

QPoint TSkin::anchorPoint(const TSkinCtl& ctl, const SkinRect& layout) const {
    if (ctl.point) return resolve(*ctl.point, layout);
    const SkinRect bounds = controlBounds(ctl, layout);
    // The sums are taken in 64 bits so two large coordinates cannot overflow, and the halving
    // truncates: bounds 0..9 give 4.
    return {int((int64_t(bounds.left) + bounds.right) / 2),
            int((int64_t(bounds.top) + bounds.bottom) / 2)};
}

QRegion TSkin::windowRegion(const SkinRect& layout, bool minimized) const {
    if (region.empty() || minimized) return {};
    // The shape is clipped to the layout rectangle, so points reaching past the window cost
    // nothing.
    return polygonRegion(resolve(region, layout), layout.toQRect());
}

}  // namespace sv::skin
