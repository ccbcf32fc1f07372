// Coordinates of a skin: rectangles in the Windows sense (right and bottom
// one past the last pixel) and points anchored to an edge of the layout
// rectangle, so that a shape follows the window's size. Resolving saturates
// instead of overflowing and keeps every coordinate within
// ±kSkinCoordinateLimit: a real skin stays within ±16384, and the bound keeps
// regions and paint loops small whatever a description says.
#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <cstdint>
#include <vector>

namespace sv::skin {

inline constexpr int32_t kSkinCoordinateLimit = 65536;

struct SkinRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    int64_t width() const { return int64_t(right) - left; }
    int64_t height() const { return int64_t(bottom) - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    SkinRect normalized() const;
    SkinRect moved(QPoint offset) const;
    // The pixels it covers; empty for an empty rectangle.
    QRect toQRect() const;
    bool operator==(const SkinRect&) const = default;
};

// The layout rectangle of a window of the given client size.
SkinRect clientRect(int width, int height);

struct AnchoredPoint {
    int32_t x = 0, y = 0;
    bool xFromFar = false, yFromFar = false;
    bool operator==(const AnchoredPoint&) const = default;
};

struct AnchoredRect {
    AnchoredPoint first, second;
};

QPoint resolve(const AnchoredPoint& point, const SkinRect& layout);
SkinRect resolve(const AnchoredRect& rect, const SkinRect& layout);  // normalised
QPolygon resolve(const std::vector<AnchoredPoint>& points, const SkinRect& layout);

// The smallest rectangle holding the points, its right and bottom the largest
// coordinates (not one past them); all zero for no points.
SkinRect boundingBox(const QPolygon& points);

// Clamped into ±kSkinCoordinateLimit.
int32_t clampCoordinate(int64_t value);

}  // namespace sv::skin
