// Where a TSList puts its rows: the item area inside the 3-pixel margin, the
// caption and status bars, and the two 8-pixel scroll strips that appear
// only when the items do not all fit.
//
// Whether they fit is decided by the item area the rows really get (the
// client height less margins, frame and bars), not by the whole client
// height: with as many items as the whole height would hold, the last one
// would be hidden behind the status bar and no strip would offer a way to it.
#pragma once

#include <QRect>

namespace sv::controls {

struct SListGeometry {
    static constexpr int kMargin = 3;
    static constexpr int kStripHeight = 8;

    QRect client;
    int itemHeight = 18;
    int captionHeight = 0;
    int statusHeight = 0;
    int count = 0;

    // The item area before the strips are taken from it.
    QRect fullArea() const;
    bool allFit() const;
    QRect itemArea() const;
    int visibleCount() const;
    // The largest TopItem that still fills the area: max(0, count - v).
    int maxTopItem() const { return count > visibleCount() ? count - visibleCount() : 0; }
    QRect topStrip() const;
    QRect bottomStrip() const;
    QRect itemRect(int index, int topItem) const;
    // The item index under y, or -1 outside the item area or past the last item.
    int itemAt(int y, int topItem) const;
};

}  // namespace sv::controls
