/*
 * Writes a placeholder main skin into a folder tree and decides whether a test run needs it.
 * skinHomeForTests looks for the stage's own default main.skn; when it finds one it returns an
 * empty string, otherwise it writes the placeholder under the fallback home and returns that
 * folder. Each form is a text description and a small bitmap.
 */
#include "app/tests/stand_in_skin.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace sv::test {

namespace fs = std::filesystem;

namespace {

// Element records are separated by lines holding one dot, and a double dot ends them before the
// form-wide defsize and rollup keys.
constexpr std::string_view kNormal =
    R"(Stand-in normal form: a graphite body, a display, two buttons.
shape=full
fill=gradient
normal=#3a3e46 #3a3e46 #1c1e22 #1c1e22
.
action=display
shape=rect 8 28 !8 60
fill=color
normal=#101214
.
action=close
shape=rect !22 6 !8 20
fill=color
normal=#5a5f69
hilite=#e08a3c
down=#b06020
hilitedown=#b06020
.
action=rollup
shape=rect !40 6 !26 20
fill=color
normal=#5a5f69
hilite=#e08a3c
down=#b06020
hilitedown=#b06020
.
action=play
action1=play2
shape=rect 8 66 48 84
fill=color
normal=#4c5059
hilite=#e08a3c
down=#b06020
hilitedown=#b06020
.
action=stop
shape=rect 54 66 94 84
fill=color
normal=#4c5059
hilite=#e08a3c
down=#b06020
hilitedown=#b06020
.
action=l1
type=control
shape=rect 10 6 !46 22
text=#c8ccd2
color=#2c2f35
.
action=l2
type=control
shape=rect 12 30 !12 44
text=#f0b070
color=#101214
.
action=pos
type=control
shape=rect 12 44 80 58
text=#e0e4ea
color=#101214
.
action=total
type=control
shape=rect !80 44 !12 58
justify=r
text=#8a9099
color=#101214
..
defsize=320 90
rollup=26
)";

// The close and rollup buttons keep the same rectangles as the normal form, and the default height
// of 26 equals the rollup value.
constexpr std::string_view kCompact = R"(Stand-in compact form: one slim bar.
shape=full
fill=gradient
normal=#3a3e46 #3a3e46 #1c1e22 #1c1e22
.
action=play
shape=rect 4 4 24 21
fill=color
normal=#4c5059
hilite=#e08a3c
.
action=stop
shape=rect 28 4 48 21
fill=color
normal=#4c5059
hilite=#e08a3c
.
action=rollup
shape=rect !40 6 !26 20
fill=color
normal=#5a5f69
hilite=#e08a3c
.
action=close
shape=rect !22 6 !8 20
fill=color
normal=#5a5f69
hilite=#e08a3c
.
action=l2
type=control
shape=rect 56 5 !110 21
text=#f0b070
color=#24272c
.
action=pos
type=control
shape=rect !104 5 !48 21
text=#e0e4ea
color=#24272c
..
defsize=320 26
rollup=26
)";

// Little-endian: 0x1234 is written as 0x34 then 0x12.
void put16(std::string& out, uint16_t value) {
    out += char(value & 0xff);
    out += char(value >> 8);
}
// Low half first, so 54 becomes the bytes 36 00 00 00.
void put32(std::string& out, uint32_t value) {
    put16(out, uint16_t(value & 0xffff));
    put16(out, uint16_t(value >> 16));
}

// A 4 x 4 BMP of one grey: the description paints from colours and names
// its size, so the bitmap only has to load.
std::string smallBitmap() {
    // Rows of 24-bit pixels: 4 pixels make 12 bytes, already a multiple of 4, so rows need no
    // padding and the pixel data is 48 bytes.
    constexpr uint32_t side = 4, rowBytes = side * 3, pixelBytes = rowBytes * side;
    std::string out = "BM";
    // File size: the 14-byte file header and 40-byte info header make 54, plus 48 gives 102.
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, side);
    put32(out, side);
    put16(out, 1);
    put16(out, 24);
    // Compression, image size, both resolutions and both palette counts are all zero.
    for (int i = 0; i < 6; ++i) put32(out, 0);
    // Equal blue, green and red bytes give a grey.
    out.append(pixelBytes, char(0x30));
    return out;
}

// Parent folders are created first so the stream can open in a fresh home; binary mode keeps the
// bitmap bytes unchanged.
void writeText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

void writeStandInSkin(const std::string& home) {
    const fs::path folder = fs::path(home) / "skins" / "default";
    writeText(folder / "main.skn", kNormal);
    writeText(folder / "main.bmp", smallBitmap());
    writeText(folder / "mini" / "main.skn", kCompact);
    writeText(folder / "mini" / "main.bmp", smallBitmap());
}

std::string skinHomeForTests(const std::string& stage, const std::string& fallbackHome) {
    std::error_code error;
    // The error_code overload makes a failed check count as no skin instead of throwing.
    if (fs::exists(fs::path(stage) / "skins" / "default" / "main.skn", error)) return {};
    writeStandInSkin(fallbackHome);
    return fallbackHome;
}

}  // namespace sv::test
