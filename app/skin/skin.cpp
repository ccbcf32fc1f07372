// The skin's lookups and geometry.
#include "app/skin/skin.h"

#include <algorithm>

namespace sv::skin {

TSkinCtl* TSkin::control(int index) {
    return index >= 0 && size_t(index) < controls.size() ? &controls[size_t(index)] : nullptr;
}

const TSkinCtl* TSkin::control(int index) const {
    return const_cast<TSkin*>(this)->control(index);
}

int TSkin::indexOfAction(std::string_view action) const {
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
    const int32_t height = parsePlainNumber(tokenAt(splitSkinTokens(value("rollup")), 0));
    return height < 1 ? kDefaultRollupHeight : std::min(height, kMaxSkinSize);
}

QRegion polygonRegion(const QPolygon& points) {
    return QRegion(points, Qt::WindingFill);
}

SkinRect TSkin::controlBounds(const TSkinCtl& ctl, const SkinRect& layout) const {
    if (ctl.shape == SkinShape::polygon) return boundingBox(resolve(ctl.points, layout));
    return resolve(ctl.rect, layout);
}

bool TSkin::hitTest(const TSkinCtl& ctl, QPoint point, const SkinRect& layout) const {
    if (ctl.shape == SkinShape::polygon) {
        const QPolygon polygon = resolve(ctl.points, layout);
        // The bounding box answers most misses without building a region.
        const SkinRect box = boundingBox(polygon);
        if (point.x() < box.left || point.x() > box.right || point.y() < box.top ||
            point.y() > box.bottom)
            return false;
        return polygonRegion(polygon).contains(point);
    }
    const SkinRect r = resolve(ctl.rect, layout);
    return point.x() >= r.left && point.x() <= r.right && point.y() >= r.top &&
           point.y() <= r.bottom;
}

int TSkin::controlAt(QPoint point, const SkinRect& layout) const {
    for (size_t i = controls.size(); i-- > 0;)
        if (hitTest(controls[i], point, layout)) return int(i);
    return -1;
}

QPoint TSkin::anchorPoint(const TSkinCtl& ctl, const SkinRect& layout) const {
    if (ctl.point) return resolve(*ctl.point, layout);
    const SkinRect bounds = controlBounds(ctl, layout);
    return {int((int64_t(bounds.left) + bounds.right) / 2),
            int((int64_t(bounds.top) + bounds.bottom) / 2)};
}

QRegion TSkin::windowRegion(const SkinRect& layout, bool minimized) const {
    if (region.empty() || minimized) return {};
    return polygonRegion(resolve(region, layout));
}

}  // namespace sv::skin
