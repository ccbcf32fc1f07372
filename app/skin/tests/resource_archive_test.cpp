// The resource archive from packer to reader: what is packed comes back byte
// for byte under the name rule, packing is deterministic, and any archive
// whose index does not fit its file is treated as no archive at all.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/skin/resource_archive.h"
#include "app/skin/resource_archive_writer.h"
#include "app/skin/resource_name.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using sv::app::packResourceArchive;
using sv::app::ResourceArchive;
using sv::app::ResourceFile;

// Returns the image encoded as a BMP file in memory, so a packed entry holds real bitmap bytes
// that the archive's image() can later decode.
std::string bitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// Gives every pixel a different mix of red, green and blue, so a decode that swaps channels, flips
// rows or mishandles padding yields an image that no longer compares equal. The odd width of 7
// makes each row need padding to a multiple of four bytes.
QImage checkerImage() {
    QImage image(7, 5, QImage::Format_RGB32);  // odd width: BMP rows are padded
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y,
                                QColor((x * 37) & 255, (y * 51) & 255, (x + y) & 1 ? 255 : 0));
    return image;
}

// A failed pack records a test failure carrying the packer's error text, but still returns a
// string (empty) so the calling test can go on and report its own checks.
std::string pack(std::vector<ResourceFile> files) {
    std::string error;
    auto archive = packResourceArchive(std::move(files), &error);
    EXPECT_TRUE(archive) << error;
    return archive.value_or(std::string());
}

// Both separators, '\\' and '/', become '_' and letters become upper case. A name already in that
// form passes through unchanged.
TEST(ResourceArchive, NameRule) {
    const struct {
        const char* pathName;
        const char* name;
    } cases[] = {
        {"controls\\knob.bmp", "CONTROLS_KNOB.BMP"},
        {"controls/knob.bmp", "CONTROLS_KNOB.BMP"},
        {"About\\Back.bmp", "ABOUT_BACK.BMP"},
        {"CONTROLS_SLIDER_BK.BMP", "CONTROLS_SLIDER_BK.BMP"},
        {"a/b\\c.bmp", "A_B_C.BMP"},
    };
    for (const auto& c : cases) EXPECT_EQ(sv::app::resourceName(c.pathName), c.name) << c.pathName;
}

// Lookups go through the same name rule, so "About/back.BIN" finds the entry packed as
// "about\\Back.bin". An empty entry comes back as an empty string, which is distinct from the
// false result for an absent name.
TEST(ResourceArchive, RoundTripGivesTheBytesBackUnderTheNameRule) {
    sv::test::TempDir dir;
    const QImage picture = checkerImage();
    std::string binary(300, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
    const std::vector<ResourceFile> files = {
        {"controls/knob.bmp", bitmapBytes(picture)},
        {"about\\Back.bin", binary},
        {"empty.txt", ""},
        {"Z.TXT", "last"},
    };
    const std::string archivePath = dir.file("RESOURCE.DAT");
    sv::test::writeFile(archivePath, pack(files));

    ResourceArchive archive;
    ASSERT_TRUE(archive.open(archivePath));
    EXPECT_EQ(archive.count(), files.size());
    EXPECT_EQ(archive.bytes("About/back.BIN"), binary);
    EXPECT_EQ(archive.bytes("empty.txt"), "");
    EXPECT_EQ(archive.bytes("z.txt"), "last");
    EXPECT_EQ(archive.bytes("controls\\knob.bmp"), files[0].bytes);
    // A name must match the whole entry name: dropping the extension or the folder part finds
    // nothing.
    EXPECT_FALSE(archive.bytes("controls\\knob"));
    EXPECT_FALSE(archive.bytes("knob.bmp"));

    const QImage read = archive.image("controls\\knob.bmp");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
    // image() gives a null image both for bytes that are not a picture and for a name that is not
    // in the archive.
    EXPECT_TRUE(archive.image("about\\back.bin").isNull());  // not a bitmap
    EXPECT_TRUE(archive.image("missing.bmp").isNull());
}

// Packing the same files in reverse order must give identical bytes, so the packer fixes the entry
// order itself rather than keeping the caller's order.
TEST(ResourceArchive, PackingIsDeterministicAndRefusesClashingNames) {
    const std::vector<ResourceFile> files = {{"b/x.bmp", "1"}, {"A.bmp", "22"}, {"c", "333"}};
    const std::vector<ResourceFile> reversed(files.rbegin(), files.rend());
    EXPECT_EQ(pack(files), pack(reversed));

    // An empty archive is still a valid one.
    EXPECT_EQ(pack({}), std::string("SVRA0001") + std::string(4, '\0'));

    // Two paths that map to one name are refused, and the error names the clashing name. An empty
    // name and a 256-character name are refused too; the error pointer may be left out.
    std::string error;
    EXPECT_FALSE(
        packResourceArchive({{"controls/knob.bmp", "1"}, {"CONTROLS\\KNOB.BMP", "2"}}, &error));
    EXPECT_NE(error.find("CONTROLS_KNOB.BMP"), std::string::npos) << error;
    EXPECT_FALSE(packResourceArchive({{"", "1"}}));
    EXPECT_FALSE(packResourceArchive({{std::string(256, 'n'), "1"}}));
}

// Two entries, "A.BMP" then "C.TXT"; the offsets of the index's fields.
constexpr size_t kCountAt = 8;
// Each entry is a 4-byte name length, the name, a 4-byte offset and a 4-byte size, 17 bytes for a
// 5-letter name. The first entry spans 12 to 29 and the second 29 to 46. With "first" and "second"
// stored after the index, the file is 46 + 11 = 57 bytes, and the first entry's data starts at
// offset 46.
constexpr size_t kFirstNameLengthAt = 12;
constexpr size_t kFirstNameAt = 16;
constexpr size_t kFirstOffsetAt = 21;
constexpr size_t kFirstSizeAt = 25;
constexpr size_t kSecondNameAt = 33;
constexpr size_t kIndexEnd = 46;

// Writes the value lowest byte first; bytes at through at + 3 must already exist in the string.
void putUint32(std::string& archive, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(ResourceArchive, DamagedArchiveCountsAsMissing) {
    const std::string good = pack({{"a.bmp", "first"}, {"c.txt", "second"}});
    ASSERT_EQ(good.substr(kFirstNameAt, 5), "A.BMP");
    ASSERT_EQ(good.substr(kSecondNameAt, 5), "C.TXT");
    // Confirms the offsets above still match what the packer writes before any case relies on
    // them.
    ASSERT_EQ(good.size(), kIndexEnd + 11);

    using Damage = std::function<void(std::string&)>;
    auto cut = [](size_t size) { return Damage([size](std::string& a) { a.resize(size); }); };
    auto set = [](size_t at, uint32_t value) {
        return Damage([at, value](std::string& a) { putUint32(a, at, value); });
    };
    // Traced against the layout: "entry past the end" gives the first entry 46 + 12 = 58 > 57
    // bytes. "offset + size wraps" sets its size to 2^32 − 44, which with offset 46 overflows 32
    // bits to just 2.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"empty file", cut(0)},
        {"cut in the magic", cut(5)},
        {"cut in the count", cut(10)},
        {"cut inside the index", cut(kFirstNameAt + 3)},
        {"cut after the index", cut(kIndexEnd)},
        {"cut one byte short", cut(kIndexEnd + 10)},
        {"wrong magic", [](std::string& a) { a[7] = '2'; }},
        {"count beyond the file", set(kCountAt, 4)},
        {"count that fits no file", set(kCountAt, 0x7fffffff)},
        {"negative count", set(kCountAt, 0xffffffff)},
        {"zero-length name", set(kFirstNameLengthAt, 0)},
        {"name of unusable length", set(kFirstNameLengthAt, 0x10000)},
        {"name running past the end", set(kFirstNameLengthAt, 200)},
        {"entry inside the index", set(kFirstOffsetAt, kIndexEnd - 1)},
        {"entry over the header", set(kFirstOffsetAt, 0)},
        {"entry past the end", set(kFirstSizeAt, 12)},
        {"offset past the end", set(kFirstOffsetAt, 0x10000)},
        {"offset + size wraps",
         set(kFirstSizeAt, static_cast<uint32_t>((uint64_t{1} << 32) - kIndexEnd + 2))},
        {"lower-case name", [](std::string& a) { a[kFirstNameAt] = 'a'; }},
        {"separator in a name", [](std::string& a) { a[kFirstNameAt + 1] = '/'; }},
        {"two entries of one name", [](std::string& a) { a.replace(kSecondNameAt, 5, "A.BMP"); }},
    };

    sv::test::TempDir dir;
    const std::string goodPath = dir.file("good.dat");
    const std::string badPath = dir.file("bad.dat");
    sv::test::writeFile(goodPath, good);
    for (const auto& c : cases) {
        // Each case damages a fresh copy of the good archive, so damage never carries over from
        // one case to the next.
        std::string damaged = good;
        c.damage(damaged);
        sv::test::writeFile(badPath, damaged);
        // Opened over a good archive: the damaged one must drop what it held.
        ResourceArchive archive;
        // The good archive is opened first, so the failing open must also discard everything the
        // earlier open held.
        ASSERT_TRUE(archive.open(goodPath));
        sv::test::DebugCapture debug;
        EXPECT_FALSE(archive.open(badPath)) << c.what;
        EXPECT_FALSE(archive.isOpen()) << c.what;
        EXPECT_EQ(archive.count(), 0u) << c.what;
        EXPECT_FALSE(archive.bytes("a.bmp")) << c.what;
        // The reader is expected to log the damaged file's path while the capture is active.
        EXPECT_TRUE(debug.contains(badPath)) << c.what;
    }

    ResourceArchive missing;
    EXPECT_FALSE(missing.open(dir.file("none.dat")));
    // A path that does not exist and a path naming a folder both fail to open.
    EXPECT_FALSE(missing.open(dir.path().string()));  // a folder
}

TEST(ResourceArchive, LivesInTheProgramsFolder) {
    EXPECT_EQ(sv::app::resourceArchivePath("/opt/sonvel/bin/sonvel"),
              "/opt/sonvel/bin/RESOURCE.DAT");
    // The build packs the archive beside the staged program.
    const char* stage = std::getenv("SONVEL_STAGE");
    // The staged archive is only checked when the build environment names its stage folder.
    if (!stage) GTEST_SKIP() << "SONVEL_STAGE is not set";
    ResourceArchive archive;
    EXPECT_TRUE(archive.open(sv::app::resourceArchivePath(std::string(stage) + "/bin/sonvel")));
}

}  // namespace
