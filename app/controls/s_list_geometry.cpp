/*
 * Computes where a list's rows go from the client rectangle, bar heights, item height and item
 * count. fullArea takes off the frame, margins and bars, and allFit decides from that area whether
 * scroll strips are needed. itemArea, visibleCount, the strips, itemRect and itemAt all follow
 * from that one decision.
 */
#include "app/controls/s_list_geometry.h"

#include <algorithm>

namespace sv::controls {

QRect SListGeometry::fullArea() const {
    return client.adjusted(1, kMargin + captionHeight, -1, -(kMargin + statusHeight));
}

bool SListGeometry::allFit() const {
    if (itemHeight <= 0) return true;
    // Example: a 200-pixel-tall client with no bars gives a fullArea height of 194, which holds 10
    // rows of 18 pixels, so an 11th item brings in the strips.
    return count <= std::max(0, fullArea().height()) / itemHeight;
}

QRect SListGeometry::itemArea() const {
    const QRect area = fullArea();
    return allFit() ? area : area.adjusted(0, kStripHeight, 0, -kStripHeight);
}

int SListGeometry::visibleCount() const {
    if (itemHeight <= 0) return 0;
    return std::max(0, itemArea().height()) / itemHeight;
}

QRect SListGeometry::topStrip() const {
    if (allFit()) return {};
    const QRect area = itemArea();
    return QRect(area.left(), area.top() - kStripHeight, area.width(), kStripHeight);
}

QRect SListGeometry::bottomStrip() const {
    if (allFit()) return {};
    const QRect area = itemArea();
    return QRect(area.left(), area.top() + area.height(), area.width(), kStripHeight);
}

QRect SListGeometry::itemRect(int index, int topItem) const {
    const QRect area = itemArea();
    return QRect(area.left(), area.top() + (index - topItem) * itemHeight, area.width(),
                 itemHeight);
}

int SListGeometry::itemAt(int y, int topItem) const {
    const QRect area = itemArea();
    // A y on the area's top edge counts as outside. With itemHeight 18 and TopItem 5, a y 20
    // pixels below the top gives 20 / 18 + 5 = 6.
    if (itemHeight <= 0 || y <= area.top() || y >= area.top() + area.height()) return -1;
    const int index = (y - area.top()) / itemHeight + topItem;
    return index < count ? index : -1;
}

}  // namespace sv::controls
