// Bars are 3 pixels wide with a 1-pixel gap; the two columns in the middle
// stay dark. Segments are 2 rows with a 1-row gap (1 and 1 on displays lower
// than 24 rows), lit from the bottom up.
#include "tools/skingen/vis_bitmaps.h"

#include <algorithm>
#include <cmath>

#include "tools/skingen/palette.h"

namespace sv::skingen {

namespace {

// Bars start 4 columns apart and are 3 wide, which leaves a one-column gap between them.
constexpr int kBarPitch = 4;
constexpr int kBarWidth = 3;

// A colour key the skin leaves empty falls back to the palette colour.
QColor skinColor(const skin::TSkin& skin, const char* key, const QColor& fallback) {
    const std::string value = skin.value(key);
    return value.empty() ? fallback : skin::toQColor(skin::readColor(value));
}

// Blends each channel linearly: t of 0 gives a and t of 1 gives b. The result is always opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

int segmentPitch(int height) {
    return height < 24 ? 2 : 3;
}

// The bar and channel of column x, or -1 for the columns between bars.
std::pair<int, int> barAt(int x, int width, int bars) {
    // Columns are counted outward from the middle on each side. With width 20 the middle is 10: x
    // = 8 and x = 11 both have offset 0 and belong to bar 0 of the left and right channel, while x
    // = 9 and x = 10 give -1 and stay dark.
    const int middle = width / 2;
    const bool right = x >= middle;
    const int offset = right ? x - middle - 1 : middle - 2 - x;  // 0 next to the middle
    if (offset < 0 || offset % kBarPitch >= kBarWidth) return {-1, 0};
    const int bar = offset / kBarPitch;
    // Bars past the requested count are treated like gaps.
    return {bar < bars ? bar : -1, right ? 1 : 0};
}

}  // namespace

// Gap rows return 255, the mask's value for never lit. Segment rows rise from 0 at the bottom
// towards at most 254. With height 30 (pitch 3, 10 segments), row 29 gets 0, row 27 is a gap and
// gets 255, and row 26 gets lround(25.5) = 26.
int visThreshold(int row, int height) {
    const int pitch = segmentPitch(height);
    const int fromBottom = height - 1 - row;
    if (fromBottom % pitch == pitch - 1) return 255;
    const int segments = (height + 1) / pitch;
    return std::clamp(int(std::lround(255.0 * (fromBottom / pitch) / segments)), 0, 254);
}

VisBitmaps makeVisBitmaps(const skin::TSkin& skin, QSize size) {
    const int width = size.width(), height = size.height();
    // The number of bars that fit on one half beside the dark middle columns; a width of 60 gives
    // (30 - 1) / 4 = 7.
    const int fitting = std::max(0, (width / 2 - 1) / kBarPitch);
    const int asked = skin::parsePlainNumber(skin.value("nbars"));
    // A count that is not positive means as many bars as fit; a larger count is cut down to what
    // fits.
    const int bars = asked > 0 ? std::min(asked, fitting) : fitting;

    const QColor background = skinColor(skin, "visbk", palette::visWell);
    const QColor low = skinColor(skin, "visc1", palette::visLow);
    const QColor middle = skinColor(skin, "visc2", palette::visLow);
    const QColor high = skinColor(skin, "visc3", palette::visHigh);
    const int segments = std::max(1, (height + 1) / segmentPitch(height));

    VisBitmaps out{QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_RGB32),
                   QImage(size, QImage::Format_RGB32)};
    out.inactive.fill(background);
    out.active.fill(background);
    out.mask.fill(qRgb(0, 0, 255));
    for (int y = 0; y < height; ++y) {
        const int threshold = visThreshold(y, height);
        if (threshold == 255) continue;
        // level runs from 0 at the bottom segment to 1 at the top. The colour blends from low
        // through middle to high as it rises.
        const double level =
            double((height - 1 - y) / segmentPitch(height)) / std::max(1, segments - 1);
        const QColor lit =
            level < 0.5 ? mix(low, middle, level * 2) : mix(middle, high, level * 2 - 1);
        // The unlit colour is 13 percent of the lit colour over the background, so dark bars stay
        // faintly visible.
        const QColor unlit = mix(background, lit, 0.13);
        for (int x = 0; x < width; ++x) {
            const auto [bar, channel] = barAt(x, width, bars);
            if (bar < 0) continue;
            out.inactive.setPixel(x, y, unlit.rgb());
            out.active.setPixel(x, y, lit.rgb());
            // Matches the mask decoding: red holds the bar, green 0x80 marks the right channel and
            // blue holds the row's threshold.
            out.mask.setPixel(x, y, qRgb(bar, channel ? 0x80 : 0, threshold));
        }
    }
    return out;
}

}  // namespace sv::skingen
