// The menu background effects ("videoFx" 1-3) as pure functions over 32-bit
// pixel buffers. A pixel is a 0xAARRGGBB word, so in memory its bytes are
// blue, green, red and alpha, the layout of QImage::Format_ARGB32.
//
// The arithmetic is integer throughout and deliberately exact: the right
// shifts of negative intermediates are arithmetic (they round towards minus
// infinity), which is what the blend formulas rely on. Every byte written is
// kept within 0-255, so settings outside their range cannot wrap a colour.
#pragma once

#include <cstdint>
#include <span>

namespace sv::app::menu_fx {

// Effect 1: every colour byte of `background` becomes
// (a * menu >> 8) + background * (255 - a) / 256. `menu` and `background`
// hold the same number of pixels; the background's alpha byte is left alone.
void blendUniform(std::span<const uint32_t> menu, std::span<uint32_t> background, int alpha);

// Effect 2: the alpha byte of every menu pixel at (x, y) becomes
// g - (|h| >> 16) with h = x * kx + (y - height) * ky in 16.16 fixed point,
// kx = round((g - m) / width * 65536) and ky = round((g - m) / height * 65536):
// opacity g on the diagonal from the bottom-left to the top-right corner,
// falling to m at the other two corners.
void gradientAlpha(std::span<uint32_t> menu, int width, int height, int alphaGrad, int alphaMain);

// A tiled picture for effect 3: `pixels` holds height rows of width words.
struct Texture {
    std::span<const uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Effect 3: the alpha byte of every menu pixel becomes
// g - (((B * 28 + G * 151 + R * 77) * (g - m) + 0xFFFF) >> 16) from the
// texture pixel tiled under it (black gives g, white m); 255 without a texture.
void textureAlpha(std::span<uint32_t> menu, int width, int height, const Texture& texture,
                  int alphaGrad, int alphaMain);

// Effects 2 and 3, second half: each colour byte of `background` becomes
// (menu * a >> 8) - ((background * (a - 255) + 255) >> 8) with a the menu
// pixel's alpha byte.
void blendByAlpha(std::span<const uint32_t> menu, std::span<uint32_t> background);

}  // namespace sv::app::menu_fx
