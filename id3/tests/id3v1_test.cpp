// ID3v1 tags: finding, writing, appending and removing the 128-byte tag, and
// packing and unpacking its fields (ID3v1.1 track, ISO-8859-1, transliterated and legacy text).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

using TagBytes = std::array<uint8_t, 128>;

// Encodes into a zeroed 128-byte array. The fields that are not given default to empty text, track
// 0 and genre 0.
TagBytes encoded(const char* title, const char* artist = "", const char* album = "",
                 const char* year = "", const char* comment = "", uint8_t track = 0,
                 uint8_t genre = 0) {
    TagBytes tag{};
    encodeTag(tag.data(), title, artist, album, year, comment, track, genre);
    return tag;
}

// Track and genre start at -1, so a decode that does not set them is visible.
struct Decoded {
    std::string title, artist, album, year, comment;
    int32_t track = -1, genre = -1;
};

Decoded decoded(const TagBytes& tag) {
    // Each text buffer holds 30 bytes plus a terminator; the year holds 4 plus a terminator.
    char title[31], artist[31], album[31], year[5], comment[31];
    Decoded out;
    decodeTag(tag.data(), title, artist, album, year, comment, &out.track, &out.genre);
    out.title = title, out.artist = artist, out.album = album, out.year = year;
    out.comment = comment;
    return out;
}

// The whole 128-byte tag as a string, for comparing against file contents.
std::string asText(const TagBytes& tag) {
    return {reinterpret_cast<const char*>(tag.data()), 128};
}

// Each test gets its own temporary folder holding song.mp3 and two fake MPEG frames of audio.
class Id3v1File : public ::testing::Test {
  protected:
    TempDir dir;
    std::string path = dir.file("song.mp3");
    std::string audio = fakeAudio(2);
};

// The expected codes are: readTag and removeTag return 3 for a missing file and 1 when no tag is
// present; checkForID3 returns 0 whenever there is no tag.
TEST_F(Id3v1File, MissingShortAndUntaggedFiles) {
    TagBytes tag{};
    EXPECT_EQ(readTag(dir.file("missing.mp3").c_str(), tag.data()), 3);
    EXPECT_EQ(checkForID3(dir.file("missing.mp3").c_str()), 0);
    EXPECT_EQ(removeTag(dir.file("missing.mp3").c_str()), 3);

    writeFile(path, audio);
    EXPECT_EQ(readTag(path.c_str(), tag.data()), 1);
    EXPECT_EQ(checkForID3(path.c_str()), 0);
    EXPECT_EQ(removeTag(path.c_str()), 1);

    // Shorter than a tag: never a tag, never truncated, even when it starts with "TAG".
    const std::string tiny = "TAG" + std::string(100, 'x');
    // At 103 bytes the file is shorter than a tag, so its leading "TAG" is not taken as one.
    writeFile(path, tiny);
    EXPECT_EQ(readTag(path.c_str(), tag.data()), 1);
    EXPECT_EQ(checkForID3(path.c_str()), 0);
    EXPECT_EQ(removeTag(path.c_str()), 1);
    EXPECT_EQ(readFile(path), tiny);
}

TEST_F(Id3v1File, WriteAppendsThenOverwritesAndRemoveCutsItOff) {
    writeFile(path, audio);
    TagBytes tag = encoded("First");
    // The marker is spoiled on purpose; writeTag is expected to stamp "TAG" back into the caller's
    // buffer.
    std::memcpy(tag.data(), "XXX", 3);
    ASSERT_EQ(writeTag(path.c_str(), tag.data()), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tag.data()), 3), "TAG");  // stamped
    EXPECT_EQ(readFile(path), audio + asText(tag));
    // checkForID3 reports -1 once a tag is present.
    EXPECT_EQ(checkForID3(path.c_str()), -1);

    TagBytes second = encoded("Second");
    // A second write replaces the tag at the end instead of appending another 128 bytes.
    ASSERT_EQ(writeTag(path.c_str(), second.data()), 0);
    EXPECT_EQ(readFile(path), audio + asText(second));
    TagBytes read{};
    ASSERT_EQ(readTag(path.c_str(), read.data()), 0);
    EXPECT_EQ(decoded(read).title, "Second");

    EXPECT_EQ(removeTag(path.c_str()), 0);
    EXPECT_EQ(readFile(path), audio);
    // After the removal no tag is left, so a second remove returns 1.
    EXPECT_EQ(removeTag(path.c_str()), 1);
}

TEST_F(Id3v1File, ReadOnlyFileStaysReadOnly) {
    writeFile(path, audio);
    // The file is read-only (0444), yet the write and the removal both succeed and the mode is
    // restored.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    TagBytes tag = encoded("Title");
    EXPECT_EQ(writeTag(path.c_str(), tag.data()), 0);
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(removeTag(path.c_str()), 0);
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(readFile(path), audio);
}

TEST_F(Id3v1File, FullDiskLeavesTheFileAsItWas) {
    writeFile(path, audio);
    TagBytes tag = encoded("Title");
    {
        // After 60 bytes the write seam reports ENOSPC. writeTag returns 3, and the file must read
        // exactly as before, with no half tag left on it.
        DiskFull full(60);  // half a tag fits
        EXPECT_EQ(writeTag(path.c_str(), tag.data()), 3);
    }
    EXPECT_EQ(readFile(path), audio);
}

TEST(Id3v1Fields, DecodeFollowsTheVersion11Rules) {
    struct Case {
        const char* what;
        std::string comment;  // bytes 97..126
        std::string expectedComment;
        int32_t expectedTrack;
    };
    // The ID3v1.1 rule as these cases check it: a zero (or a space) at byte 125 followed by a
    // non-zero control-range byte at 126 makes byte 126 the track. With 29 characters and then a
    // zero, the comment keeps all 29 characters and the track is 0.
    const std::vector<Case> cases = {
        {"byte 125 zero: track in 126", std::string(20, 'c') + std::string(8, '\0') + bytes({0, 7}),
         std::string(20, 'c'), 7},
        {"28 characters and a track", std::string(28, 'd') + bytes({0, 12}), std::string(28, 'd'),
         12},
        {"29 characters then zero: plain ID3v1", std::string(29, 'e') + bytes({0}),
         std::string(29, 'e'), 0},
        {"space then a small byte: track", std::string(28, 'f') + bytes({' ', 9}),
         std::string(28, 'f'), 9},
        {"space then a letter: all text", std::string(28, 'g') + " h", std::string(28, 'g') + " h",
         0},
    };
    for (const auto& c : cases) {
        TagBytes tag{};
        // Only the marker and the comment bytes are set; every other field stays zero.
        std::memcpy(tag.data(), "TAG", 3);
        std::memcpy(tag.data() + 97, c.comment.data(), 30);
        const Decoded out = decoded(tag);
        EXPECT_EQ(out.comment, c.expectedComment) << c.what;
        EXPECT_EQ(out.track, c.expectedTrack) << c.what;
    }
}

TEST(Id3v1Fields, DecodeTrimsAndStopsAtZero) {
    TagBytes tag{};
    // The title is padded with spaces to 30 bytes and comes back trimmed. The artist stops at its
    // first zero, so "ignored" is never read.
    std::string raw = "TAG" + std::string("Title   ") + std::string(22, ' ');
    raw += std::string("Art") + bytes({0}) + std::string("ignored") + std::string(19, ' ');
    std::memcpy(tag.data(), raw.data(), raw.size());
    std::memcpy(tag.data() + 93, "1999", 4);
    // Byte 127 is the genre byte.
    tag[127] = 17;
    const Decoded out = decoded(tag);
    EXPECT_EQ(out.title, "Title");
    EXPECT_EQ(out.artist, "Art");
    EXPECT_EQ(out.year, "1999");
    EXPECT_EQ(out.genre, 17);
}

TEST(Id3v1Fields, TextRoundTripsAndIsCutOnCharacterBoundaries) {
    struct Case {
        std::string title;
        std::string stored;  // the field's bytes up to the first zero
        std::string readBack;
    };
    const std::string thirty(30, 't');
    const std::vector<Case> cases = {
        {thirty, thirty, thirty},
        {thirty + "u", thirty, thirty},
        {"Café", "Caf\xE9", "Café"},  // ISO-8859-1
        // Beyond ISO-8859-1: transliterated, cut after it.
        {"Don’t “stop” … 5€ and some more", "Don't \"stop\" ... 5EUR and some",
         "Don't \"stop\" ... 5EUR and some"},
        {"日本 ☃", "?? ?", "?? ?"},
        {"Ab\xC3", "Ab\xC3", "Ab\xC3\x83"},  // not UTF-8: stored as is, read as 1252
    };
    for (const auto& c : cases) {
        TagBytes tag = encoded(c.title.c_str(), "a", "b", "2024", "c", 3, 9);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(tag.data()) + 3, c.stored.size()), c.stored);
        // Giving track 3 selects the v1.1 layout, so byte 125 must be zero.
        EXPECT_EQ(tag[125], 0);
        EXPECT_EQ(decoded(tag).title, c.readBack) << c.title;
    }
}

TEST(Id3v1Fields, LongLegacyTextIsCutToTheCallersBuffer) {
    // 30 x 0xE9 reads as 30 two-byte characters; the 31-byte buffer takes 15 whole ones.
    TagBytes tag{};
    std::memcpy(tag.data(), "TAG", 3);
    std::memset(tag.data() + 3, 0xE9, 30);
    std::string expected;
    for (int i = 0; i < 15; ++i) expected += "é";
    EXPECT_EQ(decoded(tag).title, expected);
}

// Decoded, a field can grow to three times its bytes; decodeTagSized with
// SV_ID3V1_TEXT_BYTES keeps every character that decodeTag's 31 bytes cut.
TEST(Id3v1Fields, SizedDecodeKeepsTextsThatGrow) {
    // Builds a string of the same character repeated a given number of times.
    const auto repeated = [](const char* character, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += character;
        return text;
    };
    struct Case {
        const char* what;
        std::string text;  // put in through encodeTag, or as raw field bytes
        bool raw;
        int32_t textBytes;
        std::string readBack;
    };
    // Byte 0x80 reads as the three-byte "€". An 8-byte output holds two euros (6 bytes plus the
    // terminator), because a third would need 10. With no room (textBytes 0) the buffers keep
    // "unchanged", but track and genre are still filled in.
    const std::vector<Case> cases{
        {"thirty accented letters round-trip", repeated("é", 30), false, SV_ID3V1_TEXT_BYTES,
         repeated("é", 30)},
        {"mixed Latin-1 letters", repeated("Øü", 15), false, SV_ID3V1_TEXT_BYTES,
         repeated("Øü", 15)},
        {"thirty three-byte characters", std::string(30, '\x80'), true, SV_ID3V1_TEXT_BYTES,
         repeated("€", 30)},
        {"a small output is cut at a character", std::string(30, '\x80'), true, 8,
         repeated("€", 2)},
        {"no room", repeated("é", 30), false, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        TagBytes tag = encoded(c.raw ? "" : c.text.c_str(), c.raw ? "" : c.text.c_str(),
                               c.raw ? "" : c.text.c_str(), "", "", 7, 4);
        // Raw cases overwrite the title, artist and album fields at offsets 3, 33 and 63 with the
        // 30 test bytes.
        if (c.raw)
            for (size_t offset : {3, 33, 63}) std::memcpy(tag.data() + offset, c.text.data(), 30);
        // Five output buffers, each prefilled with "unchanged" so that fields left unwritten can
        // be told apart.
        std::vector<std::string> out(5, std::string(SV_ID3V1_TEXT_BYTES, '\0'));
        for (std::string& text : out) std::strcpy(text.data(), "unchanged");
        int32_t track = -1, genre = -1;
        decodeTagSized(tag.data(), out[0].data(), out[1].data(), out[2].data(), out[3].data(),
                       out[4].data(), c.textBytes, &track, &genre);
        for (int field = 0; field < 3; ++field)
            EXPECT_EQ(std::string(out[size_t(field)].c_str()), c.readBack)
                << c.what << ", field " << field;
        EXPECT_EQ(track, 7) << c.what;
        EXPECT_EQ(genre, 4) << c.what;
    }
    // A tag editor reads the title and writes it back unshortened.
    const TagBytes first = encoded(repeated("é", 30).c_str());
    char title[SV_ID3V1_TEXT_BYTES];
    // The fields that are not wanted are passed as null. Re-encoding the decoded title must
    // reproduce all 128 bytes.
    decodeTagSized(first.data(), title, nullptr, nullptr, nullptr, nullptr, sizeof title, nullptr,
                   nullptr);
    EXPECT_EQ(asText(encoded(title)), asText(first));
}

TEST(Id3v1Fields, EncodeLaysOutEveryField) {
    // The year "19999" is cut to 4 bytes. The comment is cut to 28 because track 5 takes bytes 125
    // and 126, and genre 255 goes in byte 127.
    const TagBytes tag = encoded("T", "Ar", "Al", "19999", std::string(40, 'c').c_str(), 5, 255);
    const std::string raw = asText(tag);
    EXPECT_EQ(raw.substr(0, 3), "TAG");
    EXPECT_EQ(raw.substr(3, 2), bytes({'T', 0}));
    EXPECT_EQ(raw.substr(33, 3), bytes({'A', 'r', 0}));
    EXPECT_EQ(raw.substr(63, 3), bytes({'A', 'l', 0}));
    EXPECT_EQ(raw.substr(93, 4), "1999");
    EXPECT_EQ(raw.substr(97, 28), std::string(28, 'c'));
    EXPECT_EQ(raw.substr(125, 3), bytes({0, 5, 255}));
}

}  // namespace
}  // namespace sv::id3::test
