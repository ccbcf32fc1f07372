// Frame fields over byte fixtures: where each field starts and ends (clamped to
// the data), reading and writing them as text, numbers and bytes, and the
// default data of new frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

// Fixture that keeps every frame it builds in one owned tag, so the pointers that raw returns stay
// usable for the rest of the test.
class FrameFields : public ::testing::Test {
  protected:
    // A frame as it would come from a file: identifier and raw data.
    TID3v2Frame* raw(std::string_view id, std::string_view data, bool opaque = false) {
        // Makes a frame through the same path a parsed file takes. A failed setFrameData marks the
        // test as failed, but the frame is still added to the tag.
        auto frame = makeFrame(id);
        EXPECT_TRUE(setFrameData(*frame, view(data)));
        frame->opaque = opaque;
        // Ownership moves to the tag's frame list. The pointer returned below is borrowed from
        // that list.
        tag->frames.push_back(std::move(frame));
        return tag->frames.back().get();
    }

    Tag tag;
    // The two UTF-16 byte order marks: bomLe marks little-endian text and bomBe marks big-endian
    // text.
    const std::string bomLe = bytes({0xFF, 0xFE});
    const std::string bomBe = bytes({0xFE, 0xFF});
    // A single zero is the ANSI string terminator and also encoding byte 0. The pair zz is the
    // UTF-16 terminator.
    const std::string z = bytes({0});
    const std::string zz = bytes({0, 0});
};

TEST_F(FrameFields, ReadsTextOfEveryForm) {
    struct Case {
        const char* what;
        const char* id;
        std::string data;
        const char* field;
        std::string text;
    };
    // Each case reads one field through a 1024-byte buffer. In "UTF-16 cut in a unit" the lone
    // trailing 'n' byte is dropped, so only "So" comes back. A truncated fixed field returns the
    // bytes that are there, and a field that starts past the end returns empty.
    const std::vector<Case> cases = {
        {"ANSI", "TIT2", z + "Song" + z, "content", "Song"},
        {"ANSI without terminator", "TIT2", z + "Song", "content", "Song"},
        {"UTF-16LE", "TIT2", "\1" + bomLe + bytes({'S', 0, 'o', 0, 'n', 0, 'g', 0, 0, 0}),
         "content", "Song"},
        {"UTF-16BE", "TIT2", "\1" + bomBe + bytes({0, 'S', 0, 'o', 0, 'n', 0, 'g', 0, 0}),
         "content", "Song"},
        {"UTF-16 cut in a unit", "TIT2", "\1" + bomLe + bytes({'S', 0, 'o', 0, 'n'}), "content",
         "So"},
        {"Windows-1252", "TIT2", z + "Caf\xE9" + z, "content", "Café"},
        {"UTF-8 in encoding 0", "TIT2", z + "Caf\xC3\xA9", "content", "Café"},
        {"comment", "COMM", z + "eng" + "short" + z + "The comment", "content", "The comment"},
        {"comment description", "COMM", z + "eng" + "short" + z + "The comment", "desc", "short"},
        {"comment language", "COMM", z + "eng" + "short" + z + "x", "language", "eng"},
        {"Unicode comment, empty description without mark", "COMM",
         "\1eng" + zz + bomLe + bytes({'H', 0, 'i', 0, 0, 0}), "content", "Hi"},
        {"Unicode comment, description with mark", "COMM",
         "\1eng" + bomLe + bytes({'d', 0, 0, 0}) + bomLe + bytes({'H', 0, 'i', 0}), "desc", "d"},
        {"people, ANSI", "IPLS", z + "Ann" + z + "Bob" + z, "content", "Ann\nBob"},
        {"people, a mark each", "IPLS",
         "\1" + bomLe + bytes({'A', 0, 0, 0}) + bomBe + bytes({0, 'B', 0, 0}), "content", "A\nB"},
        {"user text", "TXXX", z + "key" + z + "value", "content", "value"},
        {"user URL description", "WXXX", "\1" + bomLe + bytes({'d', 0, 0, 0}) + "http://x", "desc",
         "d"},
        {"user URL", "WXXX", "\1" + bomLe + bytes({'d', 0, 0, 0}) + "http://x", "content",
         "http://x"},
        {"URL", "WCOM", "http://a", "content", "http://a"},
        {"picture type", "APIC", z + "image/png" + z + "\3" + "desc" + z + "PNG", "desc", "desc"},
        {"truncated fixed field", "COMM", "\1en", "language", "en"},
        {"field after the data", "COMM", "\1en", "desc", ""},
        {"no such field", "TIT2", z + "Song", "desc", ""},
        {"frame without type", "TSOA", z + "Song", "content", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringField(raw(c.id, c.data), c.field), c.text) << c.what;
    // An opaque frame reads as empty text even though its bytes hold a readable title.
    EXPECT_EQ(stringField(raw("TIT2", z + "Song", true), "content"), "") << "opaque";
}

TEST_F(FrameFields, ReadsNumbersWithTheFieldsWidth) {
    struct Case {
        const char* what;
        const char* id;
        std::string data;
        const char* field;
        int32_t value;
    };
    // Values are read lowest byte first over the field's own width. For example, "eng" is 0x65
    // 0x6E 0x67, which gives 0x676E65. PCNT reads only four of its five bytes. The two-byte 0xFFFF
    // language comes back as -1, while the single binary byte 0x80 stays 128.
    const std::vector<Case> cases = {
        {"picture type, one byte", "APIC", z + "image/png" + z + "\x83" + "d" + z, "pictype", 0x83},
        {"language, three bytes", "COMM", z + "eng" + z, "language", 0x676E65},
        {"language cut to two bytes, signed", "COMM", z + bytes({0xFF, 0xFF}), "language", -1},
        {"binary, four bytes", "PCNT", bytes({1, 2, 3, 4, 5}), "data", 0x04030201},
        {"binary, one byte", "PCNT", bytes({0x80}), "data", 0x80},
        {"encoding", "TIT2", "\1" + zz, "encoding", 1},
        {"no such field", "PCNT", bytes({1}), "nothing", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(id3v2GetIntField(raw(c.id, c.data), c.field), c.value) << c.what;
}

TEST_F(FrameFields, WritesNumbersInPlace) {
    TID3v2Frame* picture = raw("APIC", z + "image/png" + z + "\3" + "d" + z + "PNG");
    // The value 300 does not fit the one-byte picture type, so only its low byte is expected: 300
    // mod 256 = 44 = 0x2C.
    id3v2SetIntField(picture, "pictype", 300);
    EXPECT_EQ(frameData(picture), z + "image/png" + z + "\x2C" + "d" + z + "PNG");

    TID3v2Frame* cut = raw("COMM", "\1en");  // the language field has two of its three bytes
    // Only the two bytes that exist are written, lowest first: 0x44, then 0x33. The frame does not
    // grow.
    id3v2SetIntField(cut, "language", 0x11223344);
    EXPECT_EQ(frameData(cut), "\1" + bytes({0x44, 0x33}));
}

TEST_F(FrameFields, WritesTextAndMovesTheFollowingFields) {
    struct Case {
        const char* what;
        const char* id;
        std::string data;
        const char* field;
        std::string text;
        std::string after;
        std::string readBack;
    };
    // Writing a field re-lays the fields after it. Unicode text gets a BOM and a two-byte
    // terminator, and an unterminated string gains a terminator. A euro sign in an ANSI frame
    // switches the encoding byte to 1 and is stored as AC 20. A fixed three-byte field keeps "deu"
    // from "deutsch". A missing field leaves the bytes untouched.
    const std::vector<Case> cases = {
        {"Unicode frame", "TIT2", "\1" + zz, "content", "Song",
         "\1" + bomLe + bytes({'S', 0, 'o', 0, 'n', 0, 'g', 0, 0, 0}), "Song"},
        {"ANSI frame, text fits Windows-1252", "TIT2", z + z, "content", "Café", z + "Caf\xE9" + z,
         "Café"},
        {"ANSI frame, euro sign goes to UTF-16", "TIT2", z + z, "content", "€",
         "\1" + bomLe + bytes({0xAC, 0x20, 0, 0}), "€"},
        {"unterminated ANSI string", "TIT2", z + "Song", "content", "Longer title",
         z + "Longer title" + z, "Longer title"},
        {"unterminated UTF-16 string", "TIT2", "\1" + bomLe + bytes({'S', 0, 'o', 0}), "content",
         "X", "\1" + bomLe + bytes({'X', 0, 0, 0}), "X"},
        {"description grows, comment moves", "COMM", z + "eng" + "d" + z + "comment", "desc",
         "longer", z + "eng" + "longer" + z + "comment", "longer"},
        {"description shrinks", "COMM", z + "eng" + "longer" + z + "comment", "desc", "",
         z + "eng" + z + "comment", ""},
        {"several strings", "IPLS", "\1" + zz, "content", "A\nB",
         "\1" + bomLe + bytes({'A', 0, 0, 0, 'B', 0, 0, 0}), "A\nB"},
        {"URL outside Windows-1252 stays UTF-8", "WCOM", z, "content", "http://☃", "http://☃" + z,
         "http://☃"},
        {"fixed field takes its size", "COMM", z + "eng" + z + z, "language", "deutsch",
         z + "deu" + z + z, "deu"},
        {"no such field", "TIT2", z + z, "desc", "x", z + z, ""},
    };
    // Each case checks the exact bytes after the write and that reading the same field returns the
    // expected text.
    for (const auto& c : cases) {
        TID3v2Frame* frame = raw(c.id, c.data);
        id3v2SetStringField(frame, c.field, c.text.c_str());
        EXPECT_EQ(frameData(frame), c.after) << c.what;
        EXPECT_EQ(stringField(frame, c.field), c.readBack) << c.what;
    }
}

TEST_F(FrameFields, TextOutsideWindows1252SwitchesTheFrameToUnicode) {
    // The description fits Windows-1252, but the snowman in the new content does not. The whole
    // frame is then re-encoded as UTF-16: the encoding becomes 1, the language is kept, and the
    // description must survive the conversion.
    TID3v2Frame* comment = raw("COMM", z + "eng" + "Désc" + z + "old");
    id3v2SetStringField(comment, "content", "snow ☃");
    EXPECT_EQ(id3v2GetIntField(comment, "encoding"), 1);
    EXPECT_EQ(stringField(comment, "desc"), "Désc");
    EXPECT_EQ(stringField(comment, "content"), "snow ☃");
    EXPECT_EQ(stringField(comment, "language"), "eng");
    // The first six bytes are the encoding byte, the three language bytes and the description's
    // little-endian BOM.
    EXPECT_EQ(frameData(comment).substr(0, 6), "\1eng" + bomLe);
}

TEST_F(FrameFields, NewFramesHaveDefaultData) {
    // The lower-case identifier is accepted. The new comment starts with encoding 1, the user's
    // language code, and two empty UTF-16 strings with no BOM. Setting a string later gives it a
    // BOM.
    TID3v2Frame* comment = id3v2AddFrame(tag, "comm");
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(frameData(comment), "\1" + userLanguageCode() + zz + zz);
    id3v2SetStringField(comment, "desc", "d");
    id3v2SetStringField(comment, "content", "c");
    EXPECT_EQ(frameData(comment), "\1" + userLanguageCode() + bomLe + bytes({'d', 0, 0, 0}) +
                                      bomLe + bytes({'c', 0, 0, 0}));
    EXPECT_EQ(stringField(comment, "desc"), "d");

    struct Case {
        const char* id;
        std::string data;
    };
    // These are the default data per frame kind. URLs get a bare terminator. APIC gets the
    // encoding byte, an empty MIME type, picture type 0 and an empty UTF-16 description. PRIV and
    // an unknown identifier get no data at all.
    const std::vector<Case> cases = {
        {"TIT2", "\1" + zz},
        {"WCOM", z},
        {"WXXX", "\1" + zz + z},
        {"IPLS", "\1" + zz},
        {"APIC", "\1" + z + z + zz},
        {"PRIV", ""},
        {"XYZ1", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(frameData(id3v2AddFrame(tag, c.id)), c.data) << c.id;
    // Identifiers longer than four characters, or containing non-ASCII bytes, are refused with
    // null.
    EXPECT_EQ(id3v2AddFrame(tag, "TOOLONG"), nullptr);
    EXPECT_EQ(id3v2AddFrame(tag, "T\xC3\xA9"), nullptr);
}

TEST_F(FrameFields, BinaryFieldsPointIntoTheDataAndReplaceIt) {
    // The data field starts 14 bytes in: 1 encoding byte + 9 for "image/png" + 1 terminator + 1
    // type + 1 for "d" + 1 terminator.
    TID3v2Frame* picture = raw("APIC", z + "image/png" + z + "\3" + "d" + z + "PNG");
    int32_t length = -1;
    const uint8_t* bytesAt = id3v2GetBinaryField(picture, "data", &length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(bytesAt, picture->data.get() + 14);
    // An unknown field yields null and sets the length to 0.
    EXPECT_EQ(id3v2GetBinaryField(picture, "nothing", &length), nullptr);
    EXPECT_EQ(length, 0);

    const std::string image = "\x89PNG larger image";
    id3v2SetBinaryField(picture, "data", image.data(), int32_t(image.size()));
    EXPECT_EQ(frameData(picture), z + "image/png" + z + "\3" + "d" + z + image);
    // The description span includes its terminator, so "d" plus zero (two bytes) becomes "ab" with
    // no terminator, directly followed by the image.
    id3v2SetBinaryField(picture, "desc", "ab", 2);  // a string field replaced byte for byte
    EXPECT_EQ(frameData(picture), z + "image/png" + z + "\3" + "ab" + image);
    id3v2SetBinaryField(picture, "data", "x", -1);  // refused
    EXPECT_EQ(frameData(picture), z + "image/png" + z + "\3" + "ab" + image);

    TID3v2Frame* cut = raw("COMM", "\1e");  // truncated: one byte of the language remains
    // Only one byte of the language is present, so only 'd' is written.
    id3v2SetBinaryField(cut, "language", "deu", 3);
    EXPECT_EQ(frameData(cut), "\1d");
}

TEST_F(FrameFields, TextIsCutToTheCallersLength) {
    // The limit counts output bytes, and characters are never split. A limit of 3 holds only the
    // two-byte "É"; a limit of 4 holds "Éé".
    TID3v2Frame* title = raw("TIT2", z + "\xC9\xE9\xE9");  // "Ééé" in Windows-1252
    EXPECT_EQ(stringField(title, "content", 3), "É");
    EXPECT_EQ(stringField(title, "content", 4), "Éé");
    EXPECT_EQ(stringField(title, "content", 0), "");
}

}  // namespace
}  // namespace sv::id3::test
