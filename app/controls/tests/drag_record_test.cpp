// The "PrivateData" record: its byte layout, the cut of long texts, and the
// blocks a receiver must refuse (any program can put one on a drag).
#include <gtest/gtest.h>

#include <QMimeData>
#include <cstring>

#include "app/controls/drag_record.h"
#include "app/controls/s_drop_file_source.h"
#include "app/controls/s_drop_file_target.h"
#include "app/controls/tests/offscreen_application.h"

namespace sv::controls {
namespace {

// Reads up to the first zero byte, so the field under test must hold a terminator inside the
// block.
std::string textAt(const std::vector<std::byte>& block, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(block.data() + offset));
}

std::int32_t int32At(const std::vector<std::byte>& block, std::size_t offset) {
    std::uint8_t b[4];
    std::memcpy(b, block.data() + offset, 4);
    // b[3] is widened to unsigned before the 24-bit shift, so a top byte of 0x80 cannot overflow a
    // signed int; the bytes are combined least significant first.
    return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24);
}

DragRecord sample() {
    DragRecord record;
    record.file = "/music/a.mp3";
    record.caption = "01 - Harbour Lights";
    record.command = "play";
    // A negative tag and a data value with only the top and bottom bits set test sign handling and
    // byte order.
    record.tagNumber = -2;
    record.data = static_cast<std::int32_t>(0x80000001u);
    return record;
}

TEST(DragRecord, FieldsStandAtTheirOffsetsLittleEndian) {
    const auto block = encodeDragRecord(sample());
    // 1552 = an 8-byte signature + three 512-byte text fields + two 4-byte integers, which puts
    // the texts at offsets 8, 520 and 1032 and the integers at 1544 and 1548.
    ASSERT_EQ(block.size(), 1552u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 8), "SLISTITM");
    EXPECT_EQ(textAt(block, 8), "/music/a.mp3");
    EXPECT_EQ(textAt(block, 520), "01 - Harbour Lights");
    EXPECT_EQ(textAt(block, 1032), "play");
    EXPECT_EQ(int32At(block, 1544), -2);
    EXPECT_EQ(int32At(block, 1548), static_cast<std::int32_t>(0x80000001u));
    // -2 is 0xFFFFFFFE, so its lowest byte, 0xFE, comes first.
    EXPECT_EQ(block[1544], std::byte{0xFE});  // least significant byte first
    // 0x80000001 ends with its top byte, 0x80, at 1548 + 3.
    EXPECT_EQ(block[1551], std::byte{0x80});

    const auto decoded = decodeDragRecord(block);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->file, "/music/a.mp3");
    EXPECT_EQ(decoded->caption, "01 - Harbour Lights");
    EXPECT_EQ(decoded->tagNumber, -2);
    EXPECT_EQ(decoded->data, static_cast<std::int32_t>(0x80000001u));
}

TEST(DragRecord, LongCaptionIsCutOnACharacterBoundary) {
    DragRecord record = sample();
    // 510 ASCII bytes then a two-byte "é": byte 511 would split it.
    record.caption = std::string(510, 'a') + "\xC3\xA9" + "tail";
    record.file = std::string(600, 'f');
    const auto block = encodeDragRecord(record);
    const auto decoded = decodeDragRecord(block);
    ASSERT_TRUE(decoded);
    // A 512-byte field leaves 511 bytes for text; byte 511 would be the first half of "é", so the
    // cut stops at 510.
    EXPECT_EQ(decoded->caption, std::string(510, 'a'));
    // Plain ASCII is cut at exactly 511 bytes.
    EXPECT_EQ(decoded->file, std::string(511, 'f'));
    EXPECT_EQ(decoded->command, "play");  // the neighbour field is untouched

    const struct {
        std::string text;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {"abc", 3, "abc"},
        {"ab\xE2\x82\xAC", 4, "ab"},  // a three-byte euro sign never half-cut
        {"ab\xE2\x82\xAC", 5, "ab\xE2\x82\xAC"},
        {"\xF0\x9F\x8E\xB5x", 3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cutToCharacterBoundary(c.text, c.limit), c.cut);
}

TEST(DragRecord, MalformedOrForeignBlocksAreRefused) {
    const auto good = encodeDragRecord(sample());
    auto unterminated = good;
    // Filling the caption's 512 bytes with 'x' removes its terminator.
    std::memset(unterminated.data() + 520, 'x', 512);  // the caption runs into the command
    auto foreign = good;
    std::memcpy(foreign.data(), "PLEDITEM", 8);
    auto longer = good;
    longer.push_back(std::byte{0});
    // Blocks one byte longer or shorter must be refused, so the length has to match 1552 exactly.
    std::vector<std::byte> shorter(good.begin(), good.end() - 1);
    std::vector<std::byte> empty;

    for (const auto* block : {&unterminated, &foreign, &longer, &shorter, &empty})
        EXPECT_FALSE(decodeDragRecord(*block)) << block->size();
    // A receiver that takes every signature still reads the foreign one.
    EXPECT_TRUE(decodeDragRecord(foreign, {}));
}

TEST(DragRecord, DropTargetKeepsOnlyWellFormedBlocks) {
    test::ensureOffscreenApplication();
    const auto good = encodeDragRecord(sample());
    const QByteArray goodBlock(reinterpret_cast<const char*>(good.data()), 1552);
    // Builds a drag that carries a local path containing a space, a URL, and the private block.
    std::unique_ptr<QMimeData> mime(TSDropFileSource::makeMimeData(
        {"/music/a b.mp3", "http://radio.example/stream"}, goodBlock));
    EXPECT_EQ(TSDropFileTarget::pathsOf(*mime),
              QStringList({"/music/a b.mp3", "http://radio.example/stream"}));
    EXPECT_EQ(TSDropFileTarget::privateBlockOf(*mime), goodBlock);

    // The bad blocks are a truncated block, an extended block, and a block of the right length
    // whose signature is wrong.
    const QByteArray bad[] = {goodBlock.left(100), goodBlock + "junk", QByteArray(1552, 'x')};
    for (const QByteArray& block : bad) {
        mime->setData(kPrivateDataMime, block);
        EXPECT_TRUE(TSDropFileTarget::privateBlockOf(*mime).isEmpty());
        // Rejecting the private block must not drop the file paths.
        EXPECT_EQ(TSDropFileTarget::pathsOf(*mime).size(), 2);  // still a plain file drop
    }
}

}  // namespace
}  // namespace sv::controls
