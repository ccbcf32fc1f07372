/*
 * Builds small BMP files in memory and checks the decoder against them. readBmpLayout validates
 * the headers and yields the width and height, and decodeBmp turns the stored rows into 32-bit
 * pixels with the top row first. The first test covers the supported layouts: 24-bit bottom-up,
 * 32-bit top-down and 8-bit indexed. The second corrupts one header field of a good file at a time
 * and expects the layout check to refuse each one.
 */
#include "platform/bmp_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the value little-endian, lowest byte first, which is how BMP header fields are stored.
void put32(std::vector<std::byte>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = std::byte(value >> (8 * i));
}

void put16(std::vector<std::byte>& file, size_t at, uint16_t value) {
    file[at] = std::byte(value);
    file[at + 1] = std::byte(value >> 8);
}

// A bitmap of `rows` given as stored (bottom row first unless height < 0),
// each row already padded.
std::vector<std::byte> bitmap(int width, int height, int bits,
                              const std::vector<std::vector<uint8_t>>& storedRows,
                              const std::vector<uint32_t>& palette = {}) {
    // The 14-byte file header and the 40-byte info header come first, then 4 bytes per palette
    // entry. With a two-entry palette the pixels start at 62.
    const size_t pixelOffset = 54 + 4 * palette.size();
    std::vector<std::byte> file(pixelOffset);
    file[0] = std::byte{'B'};
    file[1] = std::byte{'M'};
    put32(file, 10, uint32_t(pixelOffset));
    put32(file, 14, 40);
    put32(file, 18, uint32_t(width));
    put32(file, 22, uint32_t(height));
    put16(file, 26, 1);
    put16(file, 28, uint16_t(bits));
    // Offset 46 holds the number of palette colours used.
    put32(file, 46, uint32_t(palette.size()));
    for (size_t i = 0; i < palette.size(); ++i) put32(file, 54 + 4 * i, palette[i]);
    for (const auto& row : storedRows)
        for (uint8_t byte : row) file.push_back(std::byte(byte));
    // The total file size is written last, once the rows have been appended.
    put32(file, 2, uint32_t(file.size()));
    return file;
}

std::vector<uint32_t> decoded(const std::vector<std::byte>& file) {
    // The second argument is a size limit. A limit of 1 refuses the 2×2 image below, so 4096
    // leaves room for every image in these tests.
    const auto layout = sv::readBmpLayout(file, 4096);
    if (!layout) return {};
    // Prefilled with a value that none of the expected pixels hold, so any pixel decodeBmp leaves
    // unwritten shows up as a mismatch.
    std::vector<uint32_t> pixels(size_t(layout->width) * size_t(layout->height), 0x12345678);
    sv::decodeBmp(file, *layout, pixels.data(), size_t(layout->width));
    return pixels;
}

TEST(BmpImage, PlainLayoutsDecodeTopRowFirst) {
    // 24 bits, 3 pixels wide: rows padded to 12 bytes; stored bottom-up.
    const auto bottomUp = bitmap(3, 2, 24,
                                 {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAA, 0xAA, 0xAA},
                                  {0x10, 0x20, 0x30, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA}});
    // The first stored row is the bottom one, so it comes out second. Each 3-byte triple such as
    // 1,2,3 becomes 0xFF030201: the first byte lands lowest and alpha is 0xFF.
    EXPECT_EQ(decoded(bottomUp), (std::vector<uint32_t>{0xFF302010, 0xFF000000, 0xFFFFFFFF,
                                                        0xFF030201, 0xFF060504, 0xFF090807}));
    // A negative height means the rows are stored top row first. The fourth byte of each 32-bit
    // pixel, 0x80 or 0, is not kept; both pixels come out with alpha 0xFF.
    const auto topDown = bitmap(1, -2, 32, {{1, 2, 3, 0x80}, {4, 5, 6, 0}});
    EXPECT_EQ(decoded(topDown), (std::vector<uint32_t>{0xFF030201, 0xFF060504}));
    // 8 bits with a two-entry palette: index 5 lies past it and reads black.
    const auto indexed = bitmap(2, 1, 8, {{1, 5, 0, 0}}, {0x00112233, 0x00445566});
    EXPECT_EQ(decoded(indexed), (std::vector<uint32_t>{0xFF445566, 0xFF000000}));
}

TEST(BmpImage, DamagedOrUnsupportedFilesAreRefused) {
    const auto good = bitmap(2, 2, 24, {{1, 2, 3, 4, 5, 6, 0, 0}, {1, 2, 3, 4, 5, 6, 0, 0}});
    ASSERT_TRUE(sv::readBmpLayout(good, 4096));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    };
    // Each case overwrites one field of the good file, 1, 2 or 4 bytes at offset `at`, and that
    // alone must make the layout check fail. Examples: a height of 3 asks for a row the file does
    // not hold, and 0x80000000 cannot be negated into a positive int32.
    const Case cases[] = {
        {"not BM", 0, 'X', 1},
        {"compressed (RLE8)", 30, 1, 4},
        {"two planes", 26, 2, 2},
        {"16 bits", 28, 16, 2},
        {"zero width", 18, 0, 4},
        {"negative width", 18, uint32_t(-2), 4},
        {"zero height", 22, 0, 4},
        {"most negative height", 22, 0x80000000u, 4},
        {"pixels past the end", 10, 1000, 4},
        {"info header past the end", 14, 0x7FFFFFFF, 4},
        {"info header too short", 14, 12, 4},
        {"taller than the rows stored", 22, 3, 4},
    };
    for (const Case& c : cases) {
        auto file = good;
        if (c.bytes == 1) file[c.at] = std::byte(c.value);
        if (c.bytes == 2) put16(file, c.at, uint16_t(c.value));
        if (c.bytes == 4) put32(file, c.at, c.value);
        EXPECT_FALSE(sv::readBmpLayout(file, 4096)) << c.what;
    }
    EXPECT_FALSE(sv::readBmpLayout(good, 1)) << "larger than allowed";
    // 53 bytes is one short of the 54 bytes taken by the two headers.
    EXPECT_FALSE(sv::readBmpLayout(std::span(good).first(53), 4096)) << "cut header";
    // Dropping the last padding byte leaves the second row incomplete.
    EXPECT_FALSE(sv::readBmpLayout(std::span(good).first(good.size() - 1), 4096)) << "cut rows";
}

}  // namespace
