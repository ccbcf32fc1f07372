// TSkin: one loaded skin, its controls in file order, its skin-level keys and
// its bitmap, and the geometry every window asks of it. Painting goes first
// to last (skin_paint.h), hit-testing last to first, so the control listed
// last is on top.
//
// A skin is shared (std::shared_ptr): a window keeps the skin it painted with
// alive until it applies another, so a skin switch never frees one in use.
// A skin belongs to the GUI thread; windows set the controls' states on it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "app/skin/skin_control.h"

namespace sv::skin {

// Sizes a description asks for are kept within this (a larger one would
// ask for a picture of gigabytes).
inline constexpr int kMaxSkinSize = 16384;
// The height of a rolled-up window when `rollup` is missing or below 1.
inline constexpr int kDefaultRollupHeight = 26;

struct TSkin {
    std::vector<TSkinCtl> controls;
    SkinKeys keys;
    QSize minSize;  // `minsize`, 0 0 by default, each within 0…kMaxSkinSize
    QSize defSize;  // `defsize`, the bitmap's size by default, each within 1…kMaxSkinSize
    QImage bitmap;
    std::vector<AnchoredPoint> region;  // empty: the window stays rectangular
    QPoint hiliteOffset, downOffset, hiliteDownOffset;

    // The control at `index`, or null when it is out of range.
    TSkinCtl* control(int index);
    const TSkinCtl* control(int index) const;
    // The first control whose action is exactly `action`, or null.
    TSkinCtl* controlByAction(std::string_view action);
    const TSkinCtl* controlByAction(std::string_view action) const;
    int indexOfAction(std::string_view action) const;  // -1 when none

    std::string value(std::string_view key) const { return keys.value(key); }
    // `rollup`, within 1…kMaxSkinSize; kDefaultRollupHeight below 1.
    int rollupHeight() const;

    // The control's rectangle in the layout (a polygon's bounding box).
    SkinRect controlBounds(const TSkinCtl& ctl, const SkinRect& layout) const;
    // Rectangles include their right and bottom edges; polygons fill by winding.
    bool hitTest(const TSkinCtl& ctl, QPoint point, const SkinRect& layout) const;
    // The index of the topmost control at the point, or -1.
    int controlAt(QPoint point, const SkinRect& layout) const;
    // The `point` key resolved, or the centre of the bounds (halves towards zero).
    QPoint anchorPoint(const TSkinCtl& ctl, const SkinRect& layout) const;
    // The window's shape: the `region` polygon by winding fill; an empty
    // region (no shaping) when it has no points or the window is minimised.
    QRegion windowRegion(const SkinRect& layout, bool minimized = false) const;
};

// The polygon region of resolved points, winding fill, as far as it lies
// within `within`. Building a region costs with the size it spans, so a
// polygon is first cut to the rectangle (see clippedToRect): a far-reaching
// shape in a skin costs no more than one that fits.
QRegion polygonRegion(const QPolygon& points, const QRect& within);

// The polygon cut to `rect` side by side (Sutherland-Hodgman): what lies
// outside a side is replaced by a run along it. A point inside the rectangle
// keeps its winding number, so the winding-fill region inside is unchanged.
QPolygon clippedToRect(const QPolygon& polygon, const QRect& rect);

}  // namespace sv::skin
