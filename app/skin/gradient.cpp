// Per-pixel barycentric shading. Coordinates are normalised so that u runs
// from 0 at the area's left pixel to 1 at its right pixel (v likewise top to
// bottom); the diagonal u + v = 1 splits the two triangles.
#include "app/skin/gradient.h"

#include <algorithm>
#include <cmath>

namespace sv::skin {

namespace {

struct Weights {
    double r, g, b;
};

Weights channels(const QColor& c) {
    return {double(c.red()), double(c.green()), double(c.blue())};
}

QRgb blend(const Weights& a, double wa, const Weights& b, double wb, const Weights& c, double wc) {
    auto channel = [&](double x, double y, double z) {
        return int(std::lround(std::clamp(x * wa + y * wb + z * wc, 0.0, 255.0)));
    };
    return qRgb(channel(a.r, b.r, c.r), channel(a.g, b.g, c.g), channel(a.b, b.b, c.b));
}

}  // namespace

QImage renderGradient(const QRect& area, const QRect& visible, const GradientCorners& corners) {
    const QRect part = area.intersected(visible);
    if (part.isEmpty()) return {};
    QImage image(part.size(), QImage::Format_RGB32);
    const Weights tl = channels(corners[0]), tr = channels(corners[1]);
    const Weights bl = channels(corners[2]), br = channels(corners[3]);
    const double spanX = area.width() > 1 ? double(area.width() - 1) : 1.0;
    const double spanY = area.height() > 1 ? double(area.height() - 1) : 1.0;
    for (int y = 0; y < part.height(); ++y) {
        const double v = double(part.top() + y - area.top()) / spanY;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            const double u = double(part.left() + x - area.left()) / spanX;
            line[x] = u + v <= 1.0 ? blend(tl, 1.0 - u - v, tr, u, bl, v)
                                   : blend(br, u + v - 1.0, tr, 1.0 - v, bl, 1.0 - u);
        }
    }
    return image;
}

}  // namespace sv::skin
