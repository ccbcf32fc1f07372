// Skin control painting. Tiles start at the area's top-left corner and are
// laid left to right, top to bottom; each is clipped to the area, and the
// source to the bitmap, so an oversized source never reads outside it.
#include "app/skin/skin_paint.h"

#include <QPaintDevice>

#include "app/skin/gradient.h"

namespace sv::skin {

namespace {

// What the painter can change: the update rectangle within its device.
QRect visibleRect(const QPainter& painter, const QRect& update) {
    // Without a device, the update rectangle is used as given.
    const QPaintDevice* device = painter.device();
    if (!device) return update;
    const QRect deviceRect(0, 0, device->width(), device->height());
    // The inverted transform maps the device's pixel rectangle into the painter's logical
    // coordinates, the same space the control's area uses.
    return update.intersected(painter.transform().inverted().mapRect(deviceRect));
}

void tile(QPainter& painter, const QImage& bitmap, const QRect& source, const QRect& area,
          const QRect& visible) {
    const QRect shown = area.intersected(visible);
    // The empty check also keeps the tile width and height from being zero in the divisions below.
    if (source.isEmpty() || shown.isEmpty()) return;
    const int w = source.width(), h = source.height();
    // Start at the first tile that reaches the visible part.
    const int firstX = area.left() + (shown.left() - area.left()) / w * w;
    const int firstY = area.top() + (shown.top() - area.top()) / h * h;
    for (int y = firstY; y <= shown.bottom(); y += h) {
        for (int x = firstX; x <= shown.right(); x += w) {
            const QRect target = QRect(x, y, w, h).intersected(shown);
            // Only a clipped first tile has an offset. A tile at x 30 cut to start at 35 reads its
            // source from 5 pixels in.
            const QPoint inTile = target.topLeft() - QPoint(x, y);
            painter.drawImage(target.topLeft(), bitmap,
                              QRect(source.topLeft() + inTile, target.size()));
        }
    }
}

void paintBitmap(QPainter& painter, const TSkin& skin, const SkinSource& source, const QRect& area,
                 const QRect& visible) {
    SkinRect rect = source.rect;
    // A position-only source takes its size from the area. The sums are done in 64 bits and
    // clamped, so a large left plus a wide area cannot overflow int.
    if (source.positionOnly) {
        rect.right = clampCoordinate(int64_t(rect.left) + area.width());
        rect.bottom = clampCoordinate(int64_t(rect.top) + area.height());
    }
    // Intersecting with the bitmap shrinks an oversized source. A source wholly outside the bitmap
    // becomes empty, and tile then paints nothing.
    tile(painter, skin.bitmap, rect.toQRect().intersected(skin.bitmap.rect()), area, visible);
}

void paintGradient(QPainter& painter, const std::array<SkinColor, 4>& colors, const QRect& area,
                   const QRect& visible) {
    const GradientCorners corners = {toQColor(colors[0]), toQColor(colors[1]), toQColor(colors[2]),
                                     toQColor(colors[3])};
    const QImage image = renderGradient(area, visible, corners);
    // The gradient image covers only the visible part of the area, so it is drawn at that part's
    // corner. A null image paints nothing.
    if (!image.isNull()) painter.drawImage(area.intersected(visible).topLeft(), image);
}

}  // namespace

void paintControl(QPainter& painter, const TSkin& skin, const TSkinCtl& ctl, const SkinRect& layout,
                  const QRect& update) {
    if (ctl.fill == SkinFill::none) return;
    const QRect visible = visibleRect(painter, update);
    const QRect area = skin.controlBounds(ctl, layout).toQRect();
    // Controls outside the visible rectangle return before any painter state is saved or clip
    // built.
    if (!area.intersects(visible)) return;
    painter.save();
    if (ctl.shape == SkinShape::polygon) {
        // The polygon clip is limited to the visible part of the area. IntersectClip keeps any
        // clip the caller already set instead of replacing it.
        const QRegion clip = polygonRegion(resolve(ctl.points, layout), area.intersected(visible));
        painter.setClipRegion(clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    // Masking to two bits keeps the index in 0..3 whatever value the state holds.
    const size_t state = size_t(ctl.state) & 3;
    switch (ctl.fill) {
        case SkinFill::color:
            painter.fillRect(area.intersected(visible), toQColor(ctl.colors[state]));
            break;
        case SkinFill::bitmap:
            paintBitmap(painter, skin, ctl.sources[state], area, visible);
            break;
        case SkinFill::gradient:
            paintGradient(painter, ctl.gradients[state], area, visible);
            break;
        case SkinFill::none:
            break;
    }
    // Undoes the polygon clip, so the next control starts with the caller's clip.
    painter.restore();
}

void paintControls(QPainter& painter, const TSkin& skin, const SkinRect& layout,
                   const QRect& update) {
    for (const TSkinCtl& ctl : skin.controls) paintControl(painter, skin, ctl, layout, update);
}

}  // namespace sv::skin
