// Fuzzes the plain-bitmap reader on arbitrary bytes, as a skin or a
// visualisation mask arrives from a download. A layout it accepts must fit
// the bytes, and decoding must touch only the stored rows and the output
// picture (the sanitizers catch any other read or write).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bmp_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = std::as_bytes(std::span(data, size));
    const auto layout = sv::readBmpLayout(file, 512);
    if (!layout) return 0;
    if (layout->pixelOffset + layout->rowBytes * size_t(layout->height) > size) __builtin_trap();
    const size_t stride = size_t(layout->width) + 1;  // a gap the decoder must leave alone
    std::vector<uint32_t> picture(stride * size_t(layout->height), 0x5A5A5A5A);
    sv::decodeBmp(file, *layout, picture.data(), stride);
    for (int y = 0; y < layout->height; ++y) {
        if (picture[size_t(y) * stride + size_t(layout->width)] != 0x5A5A5A5A) __builtin_trap();
        for (int x = 0; x < layout->width; ++x)
            if ((picture[size_t(y) * stride + size_t(x)] >> 24) != 0xFF) __builtin_trap();
    }
    return 0;
}
