// Uncompressed Windows bitmaps: the files skins and visualisation masks come
// in. Only the plain layouts are read here (one plane; 8-bit palette, 24-bit
// and 32-bit BI_RGB; bottom-up or top-down rows); anything else is refused,
// and callers that accept more hand those files to a general image reader.
// The bytes come from outside: every size and offset is checked before a
// pixel is read, and a file shorter than its rows is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/export.h"

namespace sv {

struct BmpLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool topDown = false;
    size_t pixelOffset = 0;    // first byte of the first stored row
    size_t rowBytes = 0;       // stored row length, padded to four bytes
    size_t paletteOffset = 0;  // 8-bit files: first palette entry (B, G, R, 0)
    size_t paletteEntries = 0;
};

// The layout of a bitmap this reader can decode, checked against the bytes;
// nothing for any other file. Pictures larger than maxSide on a side are
// refused.
SV_EXPORT std::optional<BmpLayout> readBmpLayout(std::span<const std::byte> file, int maxSide);

// Writes the picture as 0xFFRRGGBB words, top row first, `stride` words
// apart. The layout must come from readBmpLayout of the same bytes. Palette
// indexes past the palette read as black.
SV_EXPORT void decodeBmp(std::span<const std::byte> file, const BmpLayout& layout, uint32_t* out,
                         size_t stride);

}  // namespace sv
