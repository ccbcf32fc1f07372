// ID3v2.2 and ID3v2.4 tags built byte by byte: every frame arrives in its v2.3
// form (identifiers, encodings, dates, people lists, chapters), damaged
// structures stay harmless, a save replaces them with one v2.3 tag holding the
// same frames, and a tag that cannot be read is never replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

const std::string z = bytes({0});
const std::string zz = bytes({0, 0});
// Encoding bytes, and UTF-16 pieces.
const std::string latin1 = z;
// Encoding bytes 1, 2 and 3 mean UTF-16 with a byte order mark, UTF-16BE and UTF-8, as in ID3v2.4.
const std::string utf16 = "\x01";
const std::string utf16be = "\x02";
const std::string utf8 = "\x03";
const std::string bom = "\xFF\xFE";
const std::string snowman16 = "\x03\x26";  // U+2603 in UTF-16LE

// "id:data", with "[group]" after the identifier of a grouped frame.
std::vector<std::string> frameList(TID3v2* tag) {
    std::vector<std::string> frames;
    for (int32_t i = 0; i < id3v2FrameCount(tag); ++i) {
        const TID3v2Frame* frame = id3v2GetFrame(tag, i);
        // Only grouped frames get "[n]", so ungrouped entries read as in the other tag test.
        const std::string group =
            frame->grouped ? "[" + std::to_string(frame->groupId) + "]" : std::string();
        frames.push_back(frame->id + group + ":" + frameData(frame));
    }
    return frames;
}

// The load result is ignored: a tag that cannot be read yields an empty list, which cases with {}
// expect.
std::vector<std::string> loadFrames(const std::string& path) {
    Tag loaded;
    id3v2Load(loaded, path.c_str());
    return frameList(loaded);
}

struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> frames;
};

// EXPECT_EQ keeps the loop going, so each failing case is reported under its own name.
void expectFrames(const std::vector<Case>& cases) {
    TempDir dir;
    const std::string path = dir.file("case.mp3");
    for (const auto& c : cases) {
        writeFile(path, c.file);
        EXPECT_EQ(loadFrames(path), c.frames) << c.what;
    }
}

// one is a v2.4 frame and two a v2.3 frame; cases put each inside a tag of its own version.
const std::string audio = fakeAudio(2);
const std::string one = frame24("TIT2", latin1 + "One");
const std::string two = frame("TPE1", latin1 + "Two");

// flags is the tag header's flag byte; the audio always follows the tag.
std::string v24(std::string_view body, int flags = 0) {
    return tag(body, 4, flags) + audio;
}

// Text is re-encoded into a v2.3 encoding. "Café" fits ISO-8859-1, so it becomes encoding 0 with é
// as 0xE9 and a zero terminator. "☃!" does not, so it becomes UTF-16 with a mark, 03 26 for the
// snowman, "!" as one unit, then a two-byte terminator.
TEST(V24Tags, TextArrivesInTheEncodingsOfV23) {
    const std::string picture = "\x89PNG\xFF" + z + "\xE0" + z + "end";
    // COMM and APIC strings share the frame's one encoding, so both COMM strings get marks. RVA2
    // bytes pass unchanged, and SEEK is removed without affecting later frames.
    expectFrames({
        {"UTF-8 that fits ISO-8859-1",
         v24(frame24("TIT2", utf8 + "Café")),
         {"tit2:" + latin1 + "Caf\xE9" + z}},
        {"UTF-8 beyond ISO-8859-1",
         v24(frame24("TPE1", utf8 + "☃!")),
         {"tpe1:" + utf16 + bom + snowman16 + "!" + z + zz}},
        {"UTF-16BE without a mark",
         v24(frame24("TALB", utf16be + bytes({0, 'A', 0, 0xE9}))),
         {"talb:" + latin1 + "A\xE9" + z}},
        {"encoding 1 keeps its bytes",
         v24(frame24("TIT2", utf16 + bom + "A" + z)),
         {"tit2:" + utf16 + bom + "A" + z}},
        {"several strings are joined by a slash",
         v24(frame24("TPE1", utf8 + "A" + z + "B" + z)),
         {"tpe1:" + latin1 + "A/B" + z}},
        {"user text: description and values",
         v24(frame24("TXXX", utf8 + "desc" + z + "v1" + z + "v2")),
         {"txxx:" + latin1 + "desc" + z + "v1/v2" + z}},
        {"comment: language stays, strings follow one encoding",
         v24(frame24("COMM", utf8 + "deu" + "d" + z + "☃")),
         {"comm:" + utf16 + "deu" + bom + "d" + z + zz + bom + snowman16 + zz}},
        {"picture: MIME type, type and bytes stay",
         v24(frame24("APIC", utf8 + "image/png" + z + "\x03" + "F☃" + z + picture)),
         {"apic:" + utf16 + "image/png" + z + "\x03" + bom + "F" + z + snowman16 + zz + picture}},
        {"frames the definitions do not know keep their identifiers",
         v24(frame24("TSOA", utf8 + "Sört") + frame24("RVA2", "x" + z + "\x01\x02")),
         {"tsoa:" + latin1 + "S\xF6rt" + z, "rva2:x" + z + "\x01\x02"}},
        {"SEEK is dropped", v24(frame24("SEEK", bigEndian32(100)) + one), {"tit2:" + z + "One"}},
    });
}

// TDRC "2004-05-06T07:08:09" splits into TYER "2004", TDAT "0605" (day then month) and TIME "0708"
// (hour then minute). Year and month give only TYER, and text with no leading year stays TDRC.
TEST(V24Tags, DatesAndPeopleTakeTheirV23Frames) {
    // The form a converted frame takes: ISO-8859-1 encoding byte, the text and a terminating zero.
    const auto text = [](std::string_view value) { return latin1 + std::string(value) + z; };
    expectFrames({
        {"TDRC to TYER, TDAT, TIME",
         v24(frame24("TDRC", utf8 + "2004-05-06T07:08:09")),
         {"tyer:" + text("2004"), "tdat:" + text("0605"), "time:" + text("0708")}},
        {"TDRC with year and month",
         v24(frame24("TDRC", latin1 + "2004-05")),
         {"tyer:" + text("2004")}},
        {"TDRC without a year stays",
         v24(frame24("TDRC", utf8 + "sometime")),
         {"tdrc:" + text("sometime")}},
        {"TDOR to TORY", v24(frame24("TDOR", latin1 + "1999-01-02")), {"tory:" + text("1999")}},
        {"an explicit TYER wins over the one from TDRC",
         v24(frame24("TYER", latin1 + "1990") + frame24("TDRC", latin1 + "2004-05-06")),
         {"tyer:" + latin1 + "1990", "tdat:" + text("0605")}},
        {"TIPL and TMCL become one IPLS where TIPL stood",
         v24(frame24("TIPL", utf8 + "producer" + z + "Ann" + z) + one +
             frame24("TMCL", utf8 + "guitar" + z + "Bøb")),
         {"ipls:" + latin1 + "producer" + z + "Ann" + z + "guitar" + z + "B\xF8" + "b" + z,
          "tit2:" + latin1 + "One"}},
    });
}

TEST(V24Tags, FrameHeadersFlagsAndChapters) {
    // Sizes above 127 are where synchsafe and plain sizes differ. The plain 256 is 00 00 01 00,
    // which read as synchsafe would be 128, so the loader has to notice that the plain reading
    // fits.
    const std::string long200 = z + std::string(199, 'a');
    const std::string long256 = z + std::string(255, 'a');
    // Element id "ch1", then four 32-bit values that must come through unchanged.
    const std::string chapterHead = "ch1" + z + bigEndian32(0) + bigEndian32(1000) +
                                    bigEndian32(0xFFFFFFFF) + bigEndian32(0xFFFFFFFF);
    const std::string long130 = std::string(130, 'c');
    // Element id "toc", a flag byte, an entry count of 1 and the child id "ch1".
    const std::string tocHead = "toc" + z + bytes({3, 1}) + "ch1" + z;
    // Frame flags 0x03 mark an unsynchronised frame with a data length indicator: synchsafe 2,
    // then FF 00 E0, which becomes FF E0. The footer case has tag flag 0x10 and a 10-byte "3DI"
    // footer, and the v2.3 tag after it is still read. A cut frame keeps the bytes present, z and
    // "C". Chapter sub-frames come out as v2.3 frames, with ISO-8859-1 text and a terminator.
    expectFrames({
        {"synchsafe sizes above 127",
         v24(frame24("TIT2", long200) + frame24("TPE1", z + "Two")),
         {"tit2:" + long200, "tpe1:" + z + "Two"}},
        {"plain sizes that some writers use",
         v24("TIT2" + bigEndian32(256) + zz + long256 + frame24("TPE1", z + "Two")),
         {"tit2:" + long256, "tpe1:" + z + "Two"}},
        {"unsynchronised frame with a data length indicator",
         v24(frame24("PRIV", synchsafe(2) + "\xFF" + z + "\xE0", 0x03)),
         {"priv:\xFF\xE0"}},
        {"unsynchronisation flagged for the whole tag",
         v24(frame24("PRIV", "\xFF" + z + "\xE0"), 0x80),
         {"priv:\xFF\xE0"}},
        {"grouping identity", v24(frame24("TIT2", "\x07" + z + "G", 0x40)), {"tit2[7]:" + z + "G"}},
        {"extended header", v24(synchsafe(6) + bytes({1, 0}) + one, 0x40), {"tit2:" + z + "One"}},
        {"extended header with a CRC",
         v24(synchsafe(11) + bytes({1, 0x20, 1, 2, 3, 4, 5}) + one, 0x40),
         {"tit2:" + z + "One"}},
        {"footer, then a v2.3 tag",
         tag(one, 4, 0x10) + "3DI" + bytes({4, 0, 0x10}) + synchsafe(uint32_t(one.size())) +
             tag(two) + audio,
         {"tit2:" + z + "One", "tpe1:" + z + "Two"}},
        {"frame cut off by the end of the body",
         v24(frame24("TIT2", z + "Cut").substr(0, 12)),
         {"tit2:" + z + "C"}},
        {"a bad identifier ends the frames",
         v24(one + "\xFF\xFB\x90\x00" + two),
         {"tit2:" + z + "One"}},
        {"data length indicator cut off",
         v24(frame24("TALB", "ab", 0x01) + one),
         {"tit2:" + z + "One"}},
        {"chapter: sub-frames in v2.3 form",
         v24(frame24("CHAP", chapterHead + frame24("TIT2", utf8 + long130))),
         {"chap:" + chapterHead + frame("TIT2", latin1 + long130 + z)}},
        {"table of contents: sub-frames in v2.3 form",
         v24(frame24("CTOC", tocHead + frame24("TIT2", utf8 + "Intro"))),
         {"ctoc:" + tocHead + frame("TIT2", latin1 + "Intro" + z)}},
    });
}

// Three-letter identifiers map to v2.3 ones, and PIC image formats become MIME types with a
// terminator. LNK's data names the linked frame, which is rewritten from TT2 to TIT2. XYZ has no
// counterpart and is dropped, while a lower-case identifier ends parsing. In the unsynchronised
// case the UFI header is the first 6 bytes of a plain frame, and the body carries a zero after
// 0xFF.
TEST(V22Tags, FramesArriveUnderTheirV23Identifiers) {
    const std::string unicodeA = utf16 + bom + "A" + z + zz;
    const std::string image = "\xFF\xD8\xFF" + z + "jpeg";
    expectFrames({
        {"text frames",
         tag(frame22("TT2", latin1 + "Title") + frame22("TP1", unicodeA), 2) + audio,
         {"tit2:" + latin1 + "Title", "tpe1:" + unicodeA}},
        {"comment",
         tag(frame22("COM", latin1 + "eng" + "d" + z + "text"), 2),
         {"comm:" + latin1 + "eng" + "d" + z + "text"}},
        {"picture formats become MIME types",
         tag(frame22("PIC", latin1 + "JPG" + "\x03" + "d" + z + image) +
                 frame22("PIC", latin1 + "PNG" + "\x04" + z + image),
             2),
         {"apic:" + latin1 + "image/jpeg" + z + "\x03" + "d" + z + image,
          "apic:" + latin1 + "image/png" + z + "\x04" + z + image}},
        {"linked frame names its v2.3 identifier",
         tag(frame22("LNK", "TT2http://x" + z), 2),
         {"link:TIT2http://x" + z}},
        {"a frame without a v2.3 identifier is dropped",
         tag(frame22("XYZ", "abc") + frame22("TT2", z + "T"), 2),
         {"tit2:" + z + "T"}},
        {"unsynchronised tag",
         tag(frame22("UFI", "o" + z + "\xFF\xE0").substr(0, 6) + "o" + z + "\xFF" + z + "\xE0", 2,
             0x80),
         {"ufid:o" + z + "\xFF\xE0"}},
        {"frame cut off by the end of the body",
         tag(frame22("TT2", z + "Cut").substr(0, 8), 2),
         {"tit2:" + z + "C"}},
        {"a bad identifier ends the frames",
         tag(frame22("TT2", z + "T") + frame22("tp1", z + "x"), 2),
         {"tit2:" + z + "T"}},
    });
}

// Saving replaces the old tag by one v2.3 tag; loading it gives the same frames.
TEST(TagVersionsSave, OneV23TagWithTheSameFrames) {
    // The v2.4 frames include a date, a frame without a v2.2 counterpart and a picture whose bytes
    // need escaping.
    const std::string frames24 =
        frame24("TIT2", utf8 + "Old") + frame24("TPE1", utf8 + "Ärtist ☃") +
        frame24("TDRC", latin1 + "2004-05-06") + frame24("TSOA", latin1 + "Sort") +
        frame24("APIC", latin1 + "image/png" + z + "\x03" + z + "\xFF\xE0png");
    const std::string frames22 =
        frame22("TT2", z + "Old") + frame22("TAL", z + "Album") + frame22("TYE", z + "2004");
    // The footer repeats the tag size, which covers the frames plus 600 bytes of padding.
    const std::string footer =
        "3DI" + bytes({4, 0, 0x10}) + synchsafe(uint32_t(frames24.size() + 600));
    struct SaveCase {
        const char* what;
        std::string file;
        bool inPlace;
    };
    // Only the padded v2.4 tag has room for the new v2.3 tag, so only that file must keep its
    // size; the other two move the audio.
    const std::vector<SaveCase> cases = {
        {"v2.4 with padding and a footer",
         tag(frames24 + std::string(600, '\0'), 4, 0x10) + footer + audio, true},
        {"v2.4 without padding", tag(frames24, 4) + audio, false},
        {"v2.2", tag(frames22, 2) + audio, false},
    };
    TempDir dir;
    const std::string path = dir.file("song.mp3");
    for (const auto& c : cases) {
        writeFile(path, c.file);
        Tag loaded;
        ASSERT_EQ(id3v2Load(loaded, path.c_str()), 0) << c.what;
        // Loading already converts the frames to v2.3 form, so the loaded list is what the saved
        // file must give back, apart from the edited title.
        std::vector<std::string> expected = frameList(loaded);
        id3v2SetStringField(id3v2FindFrame(loaded, "TIT2"), "content", "Neu");
        // TIT2 is the first frame in every fixture, so front() is its entry.
        expected.front() = "tit2:" + frameData(id3v2FindFrame(loaded, "TIT2"));
        ASSERT_EQ(id3v2Save(loaded, path.c_str(), 0, nullptr), 0) << c.what;

        const std::string file = readFile(path);
        EXPECT_EQ(file.substr(0, 4), "ID3" + bytes({3})) << c.what;
        EXPECT_EQ(file.substr(file.size() - audio.size()), audio) << c.what;
        // The old footer is gone even when the new tag is written in place.
        EXPECT_EQ(file.find("3DI"), std::string::npos) << c.what;
        if (c.inPlace) {
            EXPECT_EQ(file.size(), c.file.size()) << c.what;
        }
        EXPECT_EQ(loadFrames(path), expected) << c.what;
    }
}

// Holds a shared lock on the file, as a player does while the file is open.
struct InUse {
    // The shared lock lasts as long as the descriptor stays open, which is the lifetime of the
    // object.
    explicit InUse(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        ::flock(fd.get(), LOCK_SH);
    }
    UniqueFd fd;
};

TEST(UnreadableTags, SavingRefusesAndLeavesTheFileAsItWas) {
    // v2.4 frame flags 0x09 mark compression with a data length indicator, here synchsafe 5. The
    // encrypted frame has flag 0x04 and method byte 0x80.
    const std::string compressed = frame24("TALB", synchsafe(5) + "x\x9c\x03", 0x09);
    const std::string encrypted = frame24("TALB", "\x80" + std::string("secret"), 0x04);
    // Element id "ch1" and 16 zero bytes for the four 32-bit values.
    const std::string chapterHead = "ch1" + z + std::string(16, '\0');
    // Each fixture holds something the loader cannot read; loading still gives the readable
    // frames, and the last case shows that a readable first tag does not lift the refusal.
    const std::vector<Case> cases = {
        {"major version 5", tag(frame("TIT2", z + "Five"), 5) + audio, {}},
        {"v2.4 compressed frame", v24(compressed + one), {"tit2:" + z + "One"}},
        {"v2.4 encrypted frame", v24(one + encrypted), {"tit2:" + z + "One"}},
        {"v2.4 extended header larger than the tag",
         v24(synchsafe(100) + bytes({1, 0}) + one, 0x40),
         {}},
        {"v2.4 chapter with a compressed sub-frame",
         v24(frame24("CHAP", chapterHead + compressed)),
         {"chap:" + chapterHead}},
        {"v2.2 compressed tag", tag(frame22("TT2", z + "T"), 2, 0x40) + audio, {}},
        {"v2.2 encrypted meta frame",
         tag(frame22("CRM", "owner" + z + "desc" + z + "xx") + frame22("TT2", z + "T"), 2),
         {"tit2:" + z + "T"}},
        {"a readable tag, then one that is not",
         tag(two) + tag(one, 5) + audio,
         {"tpe1:" + z + "Two"}},
    };
    TempDir dir;
    const std::string path = dir.file("keep.mp3");
    for (const auto& c : cases) {
        writeFile(path, c.file);
        Tag loaded;
        id3v2Load(loaded, path.c_str());
        EXPECT_EQ(frameList(loaded), c.frames) << c.what;

        // debug collects debug output during the saves; it is checked for the refusal message at
        // the end.
        DebugLines debug;
        Tag edited;
        id3v2SetStringField(id3v2AddFrame(edited, "TIT2"), "content", "New");
        // A tag with frames, an empty tag that would otherwise strip the tags, and a save while
        // the file is held under a shared lock must each return 3.
        EXPECT_EQ(id3v2Save(edited, path.c_str(), 0, nullptr), 3) << c.what;
        Tag empty;
        EXPECT_EQ(id3v2Save(empty, path.c_str(), 0, nullptr), 3) << c.what;
        {
            InUse held(path);
            EXPECT_EQ(id3v2Save(edited, path.c_str(), 0, nullptr), 3) << c.what;
        }
        // No save is left pending from the locked attempt.
        EXPECT_EQ(deferredCount(), 0u) << c.what;
        // The file must hold exactly the bytes written at the start of the case.
        EXPECT_EQ(readFile(path), c.file) << c.what;
        EXPECT_TRUE(debug.contains("cannot be read")) << c.what;
    }
}

}  // namespace
}  // namespace sv::id3::test
