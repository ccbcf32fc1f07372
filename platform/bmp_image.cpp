// Decoding of plain Windows bitmaps (see bmp_image.h). The file header is 14
// bytes ("BM", size, reserved, pixel offset); the info header that follows
// starts with its own size, so later versions of it (108 and 124 bytes) read
// the same as the 40-byte one for the fields used here.
#include "platform/bmp_image.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace sv {

namespace {

// The 14-byte file header is followed by an info header of at least 40 bytes, so every
// fixed-offset field read below (the last is the 4-byte palette count at 46) lies within the first
// 54 bytes.
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB

// Widens one byte without bounds checking; every caller stays inside the range the size checks in
// readBmpLayout have proved.
uint32_t byteAt(std::span<const std::byte> file, size_t at) {
    return std::to_integer<uint32_t>(file[at]);
}

// Little-endian, as the format stores it: the bytes 28 00 00 00 read as 40.
uint32_t u32(std::span<const std::byte> file, size_t at) {
    return byteAt(file, at) | byteAt(file, at + 1) << 8 | byteAt(file, at + 2) << 16 |
           byteAt(file, at + 3) << 24;
}

uint16_t u16(std::span<const std::byte> file, size_t at) {
    return uint16_t(byteAt(file, at) | byteAt(file, at + 1) << 8);
}

// Pixels and palette entries are stored blue first; alpha is always set to opaque, whatever the
// file holds.
uint32_t rgb(std::byte blue, std::byte green, std::byte red) {
    return 0xFF000000u | std::to_integer<uint32_t>(red) << 16 |
           std::to_integer<uint32_t>(green) << 8 | std::to_integer<uint32_t>(blue);
}

}  // namespace

std::optional<BmpLayout> readBmpLayout(std::span<const std::byte> file, int maxSide) {
    // Below 54 bytes the header fields read next would run past the end of the file.
    if (file.size() < kFileHeaderBytes + kInfoHeaderBytes) return std::nullopt;
    if (file[0] != std::byte{'B'} || file[1] != std::byte{'M'}) return std::nullopt;
    const uint32_t infoBytes = u32(file, 14);
    // The upper bound keeps the palette start (14 plus infoBytes) inside the file.
    if (infoBytes < kInfoHeaderBytes || infoBytes > file.size() - kFileHeaderBytes)
        return std::nullopt;
    const auto width = int32_t(u32(file, 18));
    const auto height = int32_t(u32(file, 22));
    const uint16_t planes = u16(file, 26);
    const uint16_t bits = u16(file, 28);
    if (planes != 1 || u32(file, 30) != kUncompressed) return std::nullopt;
    if (bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    // A negative height means the rows are stored top-down; INT32_MIN is refused because std::abs
    // of it overflows.
    if (width <= 0 || width > maxSide || height == 0 ||
        height == std::numeric_limits<int32_t>::min() || std::abs(height) > maxSide)
        return std::nullopt;

    BmpLayout layout;
    layout.width = width;
    layout.height = std::abs(height);
    layout.topDown = height < 0;
    layout.bitsPerPixel = bits;
    // Bits are rounded up to whole 32-bit words: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    layout.rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    layout.pixelOffset = u32(file, 10);
    const size_t pixelBytes = layout.rowBytes * size_t(layout.height);
    // Subtracting instead of adding keeps a huge pixelOffset from wrapping the check.
    if (layout.pixelOffset > file.size() || file.size() - layout.pixelOffset < pixelBytes)
        return std::nullopt;
    if (bits == 8) {
        const uint32_t used = u32(file, 46);
        layout.paletteOffset = kFileHeaderBytes + infoBytes;
        // Counts the 4-byte entries that fit between the palette start and the pixel data; an
        // offset pointing back into the header leaves room for none.
        const size_t room = layout.pixelOffset >= layout.paletteOffset
                                ? (layout.pixelOffset - layout.paletteOffset) / 4
                                : 0;
        // A count of 0 or above 256 means a full palette, then capped by room: 16 used with room
        // for 256 gives 16.
        layout.paletteEntries = std::min<size_t>(used == 0 || used > 256 ? 256 : used, room);
    }
    return layout;
}

void decodeBmp(std::span<const std::byte> file, const BmpLayout& layout, uint32_t* out,
               size_t stride) {
    // 256 entries make every 8-bit index a valid subscript.
    std::array<uint32_t, 256> palette;
    palette.fill(0xFF000000u);  // entries past the file's palette stay black
    for (size_t i = 0; i < layout.paletteEntries; ++i) {
        const size_t at = layout.paletteOffset + 4 * i;
        palette[i] = rgb(file[at], file[at + 1], file[at + 2]);
    }
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up files store the last display row first: with height 4, output row 0 reads
        // stored row 3.
        const int storedRow = layout.topDown ? y : layout.height - 1 - y;
        const std::byte* in =
            file.data() + layout.pixelOffset + size_t(storedRow) * layout.rowBytes;
        uint32_t* row = out + size_t(y) * stride;
        switch (layout.bitsPerPixel) {
            case 8:
                for (int x = 0; x < layout.width; ++x)
                    row[x] = palette[std::to_integer<uint8_t>(in[x])];
                break;
            case 24:
                for (int x = 0; x < layout.width; ++x, in += 3) row[x] = rgb(in[0], in[1], in[2]);
                break;
            case 32:
                // The fourth byte of each 32-bit pixel is skipped, not used as alpha.
                for (int x = 0; x < layout.width; ++x, in += 4) row[x] = rgb(in[0], in[1], in[2]);
                break;
        }
    }
}

}  // namespace sv
