// The menu background effects; see menu_effects.h for the formulas.
#include "app/menus/menu_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sv::app::menu_fx {

namespace {

// Only the colour bytes are visited, so the blend loops never touch a pixel's alpha byte.
constexpr int kShifts[3] = {0, 8, 16};  // blue, green, red

int channel(uint32_t pixel, int shift) {
    return int((pixel >> shift) & 0xFF);
}

// Clears the byte first and clamps the value, so an out-of-range result saturates instead of
// spilling into the neighbouring channel.
uint32_t withChannel(uint32_t pixel, int shift, int64_t value) {
    const auto byte = uint32_t(std::clamp<int64_t>(value, 0, 255));
    return (pixel & ~(0xFFu << shift)) | byte << shift;
}

uint32_t withAlpha(uint32_t pixel, int64_t alpha) {
    return withChannel(pixel, 24, alpha);
}

// round(difference / side * 65536), half away from zero as the fixed-point
// slopes were always computed.
int64_t slope(int difference, int side) {
    return std::llround(double(difference) / double(side) * 65536.0);
}

}  // namespace

void blendUniform(std::span<const uint32_t> menu, std::span<uint32_t> background, int alpha) {
    const int64_t a = std::clamp(alpha, 0, 255);
    const size_t count = std::min(menu.size(), background.size());
    for (size_t i = 0; i < count; ++i) {
        uint32_t out = background[i];
        for (int shift : kShifts) {
            const int64_t m = channel(menu[i], shift);
            const int64_t b = channel(background[i], shift);
            // With a = 220, menu 200 and background 100: 44000 >> 8 = 171, plus 3500 / 256 = 13,
            // gives 184.
            out = withChannel(out, shift, (a * m >> 8) + b * (255 - a) / 256);
        }
        background[i] = out;
    }
}

void gradientAlpha(std::span<uint32_t> menu, int width, int height, int alphaGrad, int alphaMain) {
    // A buffer too small for width * height, or a size that is not positive, leaves the pixels
    // unchanged.
    if (width <= 0 || height <= 0 || menu.size() < size_t(width) * size_t(height)) return;
    const int64_t kx = slope(alphaGrad - alphaMain, width);
    const int64_t ky = slope(alphaGrad - alphaMain, height);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = menu.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            // With g = 255 and m = 180, the top-left pixel gives h = -height * ky, about -75 *
            // 65536, so alpha 180; the bottom-left pixel gives h = -ky, so alpha close to 255.
            const int64_t h = int64_t(x) * kx + int64_t(y - height) * ky;
            row[x] = withAlpha(row[x], alphaGrad - (std::llabs(h) >> 16));
        }
    }
}

void textureAlpha(std::span<uint32_t> menu, int width, int height, const Texture& texture,
                  int alphaGrad, int alphaMain) {
    if (width <= 0 || height <= 0 || menu.size() < size_t(width) * size_t(height)) return;
    // A texture with fewer pixels than its width and height call for counts as missing, and every
    // menu pixel is then made fully opaque.
    const bool usable =
        !texture.empty() && texture.pixels.size() >= size_t(texture.width) * size_t(texture.height);
    const int64_t range = alphaGrad - alphaMain;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = menu.data() + size_t(y) * size_t(width);
        const uint32_t* tile =
            usable ? texture.pixels.data() + size_t(y % texture.height) * size_t(texture.width)
                   : nullptr;
        for (int x = 0; x < width; ++x) {
            if (!tile) {
                row[x] = withAlpha(row[x], 255);
                continue;
            }
            const uint32_t t = tile[x % texture.width];
            const int64_t luma =
                int64_t(channel(t, 0)) * 28 + channel(t, 8) * 151 + channel(t, 16) * 77;
            // White (luma 65280) with g - m = 75 gives (4896000 + 65535) >> 16 = 75, so alpha 180;
            // black keeps g.
            row[x] = withAlpha(row[x], alphaGrad - ((luma * range + 0xFFFF) >> 16));
        }
    }
}

void blendByAlpha(std::span<const uint32_t> menu, std::span<uint32_t> background) {
    const size_t count = std::min(menu.size(), background.size());
    for (size_t i = 0; i < count; ++i) {
        const int64_t a = channel(menu[i], 24);
        uint32_t out = background[i];
        for (int shift : kShifts) {
            const int64_t m = channel(menu[i], shift);
            const int64_t b = channel(background[i], shift);
            // With a = 0 the menu drops out: background 100 gives -((-25500 + 255) >> 8) = 99.
            // With a = 255 the second term is 0, and menu 200 gives 199.
            out = withChannel(out, shift, (m * a >> 8) - ((b * (a - 255) + 255) >> 8));
        }
        background[i] = out;
    }
}

}  // namespace sv::app::menu_fx
