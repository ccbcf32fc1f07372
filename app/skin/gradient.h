// A four-corner gradient drawn as two Gouraud-shaded triangles,
// (top-left, top-right, bottom-left) and (top-right, bottom-left,
// bottom-right): each pixel takes the barycentric blend of its triangle's
// corner colours, so the corner pixels are the corner colours exactly.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <array>

namespace sv::skin {

// Corners in the order top-left, top-right, bottom-left, bottom-right.
using GradientCorners = std::array<QColor, 4>;

// The part `visible` of a gradient spanning `area` (both in the same
// coordinates; only their intersection is drawn), as an opaque image whose
// top-left pixel lies at visible ∩ area's top-left.
QImage renderGradient(const QRect& area, const QRect& visible, const GradientCorners& corners);

}  // namespace sv::skin
