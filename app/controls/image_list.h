// TImageList: the icons a list draws its items with, all of one size, and
// the overlay image (image 1 of the system's overlay list) drawn over an
// icon that asks for it.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <vector>

namespace sv::controls {

struct TImageList {
    std::vector<QPixmap> images;
    QPixmap overlay;

    QSize size() const { return images.empty() ? QSize() : images.front().size(); }
    bool has(int index) const { return index >= 0 && index < static_cast<int>(images.size()); }

    // Draws icon `index` (and the overlay) with its top-left corner at `at`;
    // an index outside the list draws nothing.
    void draw(QPainter& painter, QPoint at, int index, bool withOverlay) const {
        if (!has(index)) return;
        painter.drawPixmap(at, images[static_cast<std::size_t>(index)]);
        if (withOverlay && !overlay.isNull()) painter.drawPixmap(at, overlay);
    }
};

}  // namespace sv::controls
