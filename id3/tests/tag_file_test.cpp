// ID3v2 tag files: loading byte fixtures (damaged ones included), saving with
// and without room, removing tags, progress, modes, a full disk, and a round
// trip of every frame kind of the definitions through a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

// A single zero byte; in frame data it is the ISO-8859-1 encoding byte ahead of text, and zz is
// the two-byte form.
const std::string z = bytes({0});
const std::string zz = bytes({0, 0});

// Flattens a tag into "id:data" strings in frame order, so a whole tag compares in one EXPECT_EQ;
// loaded identifiers come back in lower case, which is why every expected list writes "tit2" and
// not "TIT2".
std::vector<std::string> frameList(TID3v2* tag) {
    std::vector<std::string> frames;
    for (int32_t i = 0; i < id3v2FrameCount(tag); ++i) {
        const TID3v2Frame* frame = id3v2GetFrame(tag, i);
        frames.push_back(frame->id + ":" + frameData(frame));
    }
    return frames;
}

// With size 6 the value covers the six bytes after the size field (two flag bytes and the 32-bit
// value), so the first frame starts right after it; size 1000 points far past the body and makes
// the tag unreadable.
std::string extendedHeader(uint32_t size) {
    return bigEndian32(size) + zz + bigEndian32(0);
}

// Each case writes one fixture to the same path and checks both the return code and the frames
// read. In these cases 1 goes with an empty list (no version 3 tag could be used), while damage
// after a good frame still returns 0 with the frames read before the damage.
TEST(TagFileLoad, ReadsFixturesAndSurvivesDamagedOnes) {
    const std::string one = frame("TIT2", z + "One");
    const std::string two = frame("TPE1", z + "Two");
    const std::string audio = fakeAudio(1);
    struct Case {
        const char* what;
        std::string file;
        int32_t result;
        std::vector<std::string> frames;
    };
    // In "unsynchronised body" the frame header is the first 10 bytes of a plain PRIV frame, the
    // body has a zero inserted after 0xFF, and tag flag 0x80 makes the loader drop it again. In
    // "size + 10 wraps", 0xFFFFFFF6 + 10 = 0x100000000, which is 0 in 32 bits; the loader still
    // keeps the one text byte present. The "tag size past the end" file is cut to 40 bytes: 10
    // header + 14 frame + 16 zeros, while the header claims 114 body bytes.
    const std::vector<Case> cases = {
        {"one tag", tag(one) + audio, 0, {"tit2:" + z + "One"}},
        {"two tags in a row",
         tag(one) + tag(two) + audio,
         0,
         {"tit2:" + z + "One", "tpe1:" + z + "Two"}},
        {"version 5 is skipped", tag(one, 5) + audio, 1, {}},
        {"version 5, then version 3", tag(two, 5) + tag(one) + audio, 0, {"tit2:" + z + "One"}},
        {"unsynchronised body",
         tag(frame("PRIV", "a\xFF\xE0z").substr(0, 10) + "a\xFF" + z + "\xE0z", 3, 0x80),
         0,
         {"priv:a\xFF\xE0z"}},
        {"extended header",
         tag(extendedHeader(6) + one, 3, 0x40) + audio,
         0,
         {"tit2:" + z + "One"}},
        {"extended header larger than the body", tag(extendedHeader(1000) + one, 3, 0x40), 1, {}},
        {"extended header cut short", tag(bytes({0, 0}), 3, 0x40), 1, {}},
        {"header of 5 bytes", "ID3" + bytes({3, 0}), 1, {}},
        {"size byte with the top bit", "ID3" + bytes({3, 0, 0, 0x80, 0, 0, 10}) + one, 1, {}},
        {"padding ends the frames",
         tag(one + std::string(20, '\0') + two) + audio,
         0,
         {"tit2:" + z + "One"}},
        {"a bad identifier ends the frames",
         tag(one + "\xFF\xFB\x90\x00" + two),
         0,
         {"tit2:" + z + "One"}},
        {"frame header cut short", tag(one + "TPE1" + zz), 0, {"tit2:" + z + "One"}},
        {"frame runs past the body",
         tag("TIT2" + bigEndian32(100) + zz + z + "Cut"),
         0,
         {"tit2:" + z + "Cut"}},
        {"size + 10 wraps in 32 bits",
         tag("TIT2" + bigEndian32(0xFFFFFFF6) + zz + z + "W") + audio,
         0,
         {"tit2:" + z + "W"}},
        {"extras longer than the frame",
         tag(frame("TALB", "ab", 0x80) + one),
         0,
         {"tit2:" + z + "One"}},
        {"tag size past the end of the file",
         tag(one + std::string(100, '\0')).substr(0, 40),
         0,
         {"tit2:" + z + "One"}},
        {"no tag", audio, 1, {}},
        {"empty file", "", 1, {}},
    };
    // One temporary directory and one path serve every case; each case writes its own bytes there
    // before loading.
    TempDir dir;
    const std::string path = dir.file("case.mp3");
    for (const auto& c : cases) {
        writeFile(path, c.file);
        // A fresh Tag per case, so frames from an earlier case cannot appear in the next list.
        Tag loaded;
        EXPECT_EQ(id3v2Load(loaded, path.c_str()), c.result) << c.what;
        EXPECT_EQ(frameList(loaded), c.frames) << c.what;
    }
}

// Frame flags 0xE0 set compression, encryption and grouping, so the data starts with extras: a
// 4-byte decompressed size (100), method byte 7 and group byte 9. The frame stays opaque with only
// "zzzz" as its data. TPE1 with 0x20 is only grouped: its group byte 5 is taken off and the text
// stays readable.
TEST(TagFileLoad, FlaggedFramesKeepTheirExtrasAndCompressedOnesAreOpaque) {
    TempDir dir;
    const std::string path = dir.file("flags.mp3");
    const std::string extras = bigEndian32(100) + "\x07" + "\x09";
    writeFile(path,
              tag(frame("TIT2", extras + "zzzz", 0xE0) + frame("TPE1", "\x05" + z + "A", 0x20)));
    Tag loaded;
    ASSERT_EQ(id3v2Load(loaded, path.c_str()), 0);
    TID3v2Frame* packed = id3v2GetFrame(loaded, 0);
    EXPECT_TRUE(packed->opaque && packed->compressed && packed->encrypted && packed->grouped);
    EXPECT_EQ(packed->decompressedSize, 100u);
    EXPECT_EQ(packed->encryptionMethod, 7);
    EXPECT_EQ(packed->groupId, 9);
    // frameData holds only the bytes after the extras; the extras live in the fields checked
    // above.
    EXPECT_EQ(frameData(packed), "zzzz");
    // An opaque frame gives an empty text field instead of a decoding of its packed bytes.
    EXPECT_EQ(stringField(packed, "content"), "");
    TID3v2Frame* grouped = id3v2GetFrame(loaded, 1);
    EXPECT_FALSE(grouped->opaque);
    EXPECT_EQ(stringField(grouped, "content"), "A");

    // Saved and loaded again, the frames keep their flags and extras.
    ASSERT_EQ(id3v2Save(loaded, path.c_str(), 0, nullptr), 0);
    Tag again;
    ASSERT_EQ(id3v2Load(again, path.c_str()), 0);
    EXPECT_EQ(frameList(again), frameList(loaded));
    EXPECT_EQ(id3v2GetFrame(again, 0)->decompressedSize, 100u);
    EXPECT_EQ(id3v2GetFrame(again, 1)->groupId, 5);
}

// Load returns 3 both for a missing file and for a directory. checkForID3v2 returns 0 for a
// missing file and for a lower-case "id3" start, and -1 for a file that starts with "ID3", even
// one only three bytes long.
TEST(TagFileLoad, FilesThatCannotBeOpened) {
    TempDir dir;
    Tag loaded;
    EXPECT_EQ(id3v2Load(loaded, dir.file("missing.mp3").c_str()), 3);
    EXPECT_EQ(id3v2Load(loaded, dir.path().c_str()), 3);
    EXPECT_EQ(checkForID3v2(dir.file("missing.mp3").c_str()), 0);
    writeFile(dir.file("tagged.mp3"), "ID3");
    EXPECT_EQ(checkForID3v2(dir.file("tagged.mp3").c_str()), -1);
    writeFile(dir.file("lower.mp3"), "id3" + std::string(20, 'x'));
    EXPECT_EQ(checkForID3v2(dir.file("lower.mp3").c_str()), 0);
}

// Each test works on song.mp3 in its own temporary directory; audio holds the bytes that must
// still end the file after every save.
class TagFileSave : public ::testing::Test {
  protected:
    // ASSERT_EQ inside a void helper returns only from the helper, so the calling test keeps
    // running after a failed save.
    void saveTitle(const char* title, int32_t expected = 0) {
        Tag tag;
        id3v2SetStringField(id3v2AddFrame(tag, "TIT2"), "content", title);
        ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), expected);
    }
    // The lookup uses the lower-case identifier, the form in which the loader stores frame ids.
    std::string loadedTitle() {
        Tag tag;
        id3v2Load(tag, path.c_str());
        return stringField(id3v2FindFrame(tag, "tit2"), "content", 4096);
    }
    // True only when the last audio.size() bytes equal the original audio, so a move that cut or
    // shifted the audio fails it.
    bool endsWithAudio() {
        const std::string file = readFile(path);
        return file.size() >= audio.size() && file.substr(file.size() - audio.size()) == audio;
    }

    // dir is declared before path and audio, and members initialise in declaration order, so
    // dir.file() runs on a constructed directory.
    TempDir dir;
    std::string path = dir.file("song.mp3");
    std::string audio = fakeAudio(8);
};

TEST_F(TagFileSave, NewTagMovesTheAudioAndLeavesPadding) {
    writeFile(path, audio);
    saveTitle("Title");
    // Frame data: encoding, FF FE, five UTF-16 units, terminator = 15 bytes; FF FE
    // gains one unsynchronisation byte.
    const std::string file = readFile(path);
    // 10 tag header + 10 frame header + 15 data bytes + 1 escape byte + 4096 bytes of padding,
    // followed by the audio.
    EXPECT_EQ(file.size(), audio.size() + 10 + 10 + 15 + 1 + 4096);
    // Version 3, revision 0, flag byte 0x80: the whole tag is written unsynchronised.
    EXPECT_EQ(file.substr(0, 6), "ID3" + bytes({3, 0, 0x80}));
    EXPECT_EQ(file.substr(10, 4), "TIT2");  // no extended header
    EXPECT_TRUE(endsWithAudio());
    EXPECT_EQ(loadedTitle(), "Title");

    // 22 UTF-16 units take 44 bytes plus encoding, mark and terminator, 49 in all: 34 more than
    // before, well inside the 4096 bytes of padding, so the audio stays where it is.
    saveTitle("Title, a little longer");
    EXPECT_EQ(readFile(path).size(), file.size());  // the padding took it
    EXPECT_TRUE(endsWithAudio());
    EXPECT_EQ(loadedTitle(), "Title, a little longer");
}

// A 3000-character title does not fit the small fixture tag, so the audio moves; the later short
// title fits the new area, and the file keeps its size.
TEST_F(TagFileSave, TagThatOutgrowsItsAreaMovesTheAudioAgain) {
    writeFile(path, tag(frame("TIT2", z + "Old")) + audio);
    saveTitle(std::string(3000, 'x').c_str());
    EXPECT_TRUE(endsWithAudio());
    EXPECT_EQ(loadedTitle(), std::string(3000, 'x'));
    const size_t size = readFile(path).size();
    saveTitle("short");
    EXPECT_EQ(readFile(path).size(), size);
    EXPECT_EQ(loadedTitle(), "short");
}

// A save with no frames strips both leading tags, the v2.4 one and the v2.3 one behind it, leaving
// exactly the audio.
TEST_F(TagFileSave, TagWithoutFramesRemovesAllLeadingTags) {
    writeFile(path, tag(frame("TIT2", z + "Four"), 4) + tag(frame("TIT2", z + "Three")) + audio);
    Tag empty;
    EXPECT_EQ(id3v2Save(empty, path.c_str(), 0, nullptr), 0);
    EXPECT_EQ(readFile(path), audio);
    EXPECT_EQ(id3v2Save(empty, path.c_str(), 0, nullptr), 0);  // nothing left to remove
    EXPECT_EQ(readFile(path), audio);
}

// 8 data bytes; on disk a zero follows each 0xFF, so the body takes 10 bytes while the frame
// header still holds the unescaped size 8.
TEST_F(TagFileSave, SynchronisationBytesAreEscapedOnDisk) {
    writeFile(path, audio);
    Tag tag;
    const std::string data = "\xFF\xE0 and \xFF";
    id3v2SetBinaryField(id3v2AddFrame(tag, "PRIV"), "data", data.data(), int32_t(data.size()));
    ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), 0);
    const std::string file = readFile(path);
    EXPECT_NE(file.find("PRIV" + bigEndian32(8) + zz + "\xFF" + z + "\xE0 and \xFF" + z),
              std::string::npos);
    Tag loaded;
    ASSERT_EQ(id3v2Load(loaded, path.c_str()), 0);
    EXPECT_EQ(frameData(id3v2GetFrame(loaded, 0)), data);
}

// The records are static because only a lambda without captures converts to the callback's
// function pointer, and such a lambda can still use static variables.
TEST_F(TagFileSave, MovingTheAudioReportsProgress) {
    static std::vector<std::pair<int32_t, int32_t>> calls;
    static std::string text;
    calls.clear();
    audio = fakeAudio(800);  // about 330 KB: several blocks
    writeFile(path, audio);
    Tag tag;
    id3v2AddFrame(tag, "TIT2");
    ASSERT_EQ(id3v2Save(tag, path.c_str(), 0,
                        [](int32_t kind, const char* message, int32_t percent) {
                            if (kind == 0) text = message;
                            calls.emplace_back(kind, percent);
                        }),
              0);
    // At least a start call (kind 0 with the message), two progress calls (kind 1) and a final
    // call (kind 2).
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(text, "Saving tags to " + path + "...");
    EXPECT_EQ(calls.front().first, 0);
    EXPECT_EQ(calls.back().first, 2);
    // The last progress call reports 100, and from the third call on the percentages strictly
    // rise.
    EXPECT_EQ(calls[calls.size() - 2], std::make_pair(1, 100));
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, 1);
        if (i >= 2) {
            EXPECT_GT(calls[i].second, calls[i - 1].second);
        }
    }
    EXPECT_TRUE(endsWithAudio());

    calls.clear();
    saveTitle("fits in place");  // no move, no progress
    EXPECT_TRUE(calls.empty());
}

// Both a 0444 and a 0640 file keep their mode through a save that moves the audio (the file starts
// untagged) and through a save that fits in place. 0644 is restored before the next round rewrites
// the file.
TEST_F(TagFileSave, FileModesAreKept) {
    for (mode_t mode : {0444, 0640}) {
        writeFile(path, audio);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        saveTitle("moved");
        EXPECT_EQ(modeOf(path), mode);
        saveTitle("in place");
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(loadedTitle(), "in place");
        EXPECT_TRUE(endsWithAudio());
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    }
}

// Under each write budget the save must fail with 3 and leave the old bytes. The directory must
// hold only song.mp3, so nothing written for the move is left behind. The inner scope ends
// DiskFull before the checks.
TEST_F(TagFileSave, FullDiskDuringAMoveLeavesTheOriginal) {
    const std::string original = tag(frame("TIT2", z + "Old")) + audio;
    for (size_t budget : {size_t(0), size_t(100), size_t(5000)}) {
        writeFile(path, original);
        {
            DiskFull full(budget);
            saveTitle(std::string(500, 'n').c_str(), 3);
        }
        EXPECT_EQ(readFile(path), original) << budget;
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"song.mp3"}) << budget;
    }
}

// The first save leaves padding, so "second" is written in place; when that write fails with 3,
// the file keeps its size and the audio stays at its end.
TEST_F(TagFileSave, FullDiskInPlaceKeepsTheAudio) {
    writeFile(path, audio);
    saveTitle("first");
    const size_t size = readFile(path).size();
    {
        DiskFull full(0);
        saveTitle("second", 3);
    }
    EXPECT_EQ(readFile(path).size(), size);
    EXPECT_TRUE(endsWithAudio());
}

// The target is untagged, so the save through the link moves the audio. Afterwards the link is
// still a link and the target path holds the title.
TEST_F(TagFileSave, LinkStaysALinkAndItsFileGetsTheTag) {
    writeFile(path, audio);
    const std::string link = dir.file("link.mp3");
    std::filesystem::create_symlink(path, link);
    Tag tag;
    id3v2SetStringField(id3v2AddFrame(tag, "TIT2"), "content", "Linked");
    ASSERT_EQ(id3v2Save(tag, link.c_str(), 0, nullptr), 0);  // moves the audio
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(loadedTitle(), "Linked");
    EXPECT_TRUE(endsWithAudio());
}

TEST_F(TagFileSave, MissingFileIsCreatedAndUnwritableFolderFails) {
    saveTitle("new");
    EXPECT_EQ(loadedTitle(), "new");
    // "new" as UTF-16 takes 11 bytes (encoding 1, mark 2, text 6, terminator 2), plus 1 escape
    // byte for the mark, plus the 10-byte tag and frame headers and 4096 bytes of padding.
    EXPECT_EQ(readFile(path).size(), 10u + 10 + 11 + 1 + 4096);
    Tag tag;
    id3v2AddFrame(tag, "TIT2");
    // A path under a missing folder fails with 3 instead of creating folders.
    EXPECT_EQ(id3v2Save(tag, dir.file("no/such/folder.mp3").c_str(), 0, nullptr), 3);
}

// Every frame kind of the definitions, every field set, through a file and back.
TEST(TagFileRoundTrip, EveryFrameKindOfTheDefinitions) {
    struct Expected {
        std::string id, field, kind, value;
        int32_t number = 0;
    };
    std::vector<Expected> expected;
    Tag tag;
    for (const TFrameType& type : frameDefinitions().types) {
        // With no comma, find returns npos, and substr(0, npos) takes the whole string.
        const std::string id = type.identifiers.substr(0, type.identifiers.find(','));
        TID3v2Frame* frame = id3v2AddFrame(tag, id.c_str());
        ASSERT_NE(frame, nullptr) << id;
        for (const FieldDef& field : type.fields) {
            Expected e{id, field.name, field.kind, ""};
            if (field.kind == "encoding") {
                // Encoding fields are left to the writer, so nothing is recorded for them.
                continue;
            } else if (field.kind == "language") {
                e.value = "deu";
                id3v2SetStringField(frame, field.name.c_str(), e.value.c_str());
            } else if (field.kind == "number") {
                e.number = 200;
                id3v2SetIntField(frame, field.name.c_str(), e.number);
            } else if (field.kind == "binary") {
                // Binary data holds 0xFF before 0xE0, a zero and two 0xFF bytes, so it has to pass
                // through escaping on save and unescaping on load.
                e.value = "\xFF\xE0" + z + "\xFF\xFF" + id;
                id3v2SetBinaryField(frame, field.name.c_str(), e.value.data(),
                                    int32_t(e.value.size()));
            } else if (isMultiString(field)) {
                // A newline separates the two strings of a multi-string field.
                e.value = "Ann ☃\nBob " + id;
                id3v2SetStringField(frame, field.name.c_str(), e.value.c_str());
            } else {
                e.value = "Wert ä ☃ " + id + " " + field.name;
                id3v2SetStringField(frame, field.name.c_str(), e.value.c_str());
            }
            expected.push_back(e);
        }
    }
    TempDir dir;
    const std::string path = dir.file("all.mp3");
    writeFile(path, fakeAudio(2));
    ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), 0);
    Tag loaded;
    ASSERT_EQ(id3v2Load(loaded, path.c_str()), 0);
    // One frame per type, so after the round trip no frame is merged, dropped or split.
    ASSERT_EQ(id3v2FrameCount(loaded), int32_t(frameDefinitions().types.size()));
    for (const auto& e : expected) {
        TID3v2Frame* frame = id3v2FindFrame(loaded, e.id.c_str());
        ASSERT_NE(frame, nullptr) << e.id;
        const std::string where = e.id + "." + e.field;
        if (e.kind == "number") {
            EXPECT_EQ(id3v2GetIntField(frame, e.field.c_str()), e.number) << where;
        } else if (e.kind == "binary") {
            int32_t length = 0;
            const uint8_t* bytesAt = id3v2GetBinaryField(frame, e.field.c_str(), &length);
            // Compared as a std::string of the given length, so embedded zero bytes count.
            EXPECT_EQ(toString(ByteView(bytesAt, size_t(length))), e.value) << where;
        } else {
            EXPECT_EQ(stringField(frame, e.field.c_str()), e.value) << where;
        }
    }
}

}  // namespace
}  // namespace sv::id3::test
