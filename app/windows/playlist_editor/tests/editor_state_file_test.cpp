// Editor state files written and read through the state-file layer into a
// real folder: the record's bytes at their offsets, the owned playlist's
// stream, and the files a restore must skip (damaged, truncated, foreign).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "app/core/state_files.h"
#include "app/windows/playlist_editor/editor_state_file.h"
#include "tests/support/temp_dir.h"

namespace {

using sv::app::decodeEditorState;
using sv::app::EditorState;
using sv::app::encodeEditorState;

// Reads four bytes at `offset` as a little-endian int32. The loop runs from byte 3 down to byte 0
// and shifts left by 8 each time, so the byte at offset+3 ends up most significant. The cast to
// unsigned char stops a high byte from sign-extending. For example, the bytes EC FF FF FF give
// 0xFFFFFFEC, which casts to -20.
int32_t int32At(const std::string& bytes, std::size_t offset) {
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<int32_t>(bits);
}

// A playlist as an editor owns it: its own line (a branch) and two files,
// one inside a group.
sv::PlaylistPtr ownedPlaylist() {
    sv::PlaylistPtr pl(createPlaylist(0));
    PlLine own{};
    own.flags = flS3U | flBranch | flPlaylist;
    plAddLine(pl.get(), &own, "/music/list.s3u", "My list", "");
    PlLine group{};
    group.flags = flBranch | flGroup;
    group.level = 1;
    plAddLine(pl.get(), &group, "", "Group", "");
    PlLine file{};
    file.level = 2;
    file.time = 61'000;
    plAddLine(pl.get(), &file, "/music/a.mp3", "", "title=A");
    file.level = 1;
    plAddLine(pl.get(), &file, "/music/b.mp3", "B", "");
    return pl;
}

// Each field gets a distinct value so that a field read from the wrong offset shows up. The
// negative left also checks that the sign survives the int32 round trip.
EditorState sampleState() {
    EditorState state;
    state.left = -20;
    state.top = 40;
    state.width = 500;
    state.height = 14;
    state.normalHeight = 320;
    state.rolledUp = true;
    state.ownsPlaylist = true;
    state.title = "My list";
    state.firstSelected = 2;
    state.topIndex = 1;
    state.modified = true;
    return state;
}

// The file as saved holds an 8-byte magic, five int32 at 8..27, flag bytes at 28 and 29, a title
// field from 30 to 541, two int32 at 542 and 546, a byte at 550, and then the playlist stream from
// 551.
TEST(EditorState, RecordBytesAtTheirFileOffsetsAndBack) {
    sv::test::TempDir dir;
    const auto pl = ownedPlaylist();
    const auto bytes = encodeEditorState(sampleState(), pl.get());
    ASSERT_TRUE(bytes);
    const std::string name = sv::app::editorFileName(7);
    ASSERT_TRUE(sv::app::saveEditorFiles(dir.path().string(), {{name, *bytes}}, {}));

    const std::string file = sv::test::readFile(dir.file(name));
    ASSERT_GT(file.size(), sv::app::kEditorRecordSize);
    EXPECT_EQ(name, "00000007");
    EXPECT_EQ(file.substr(0, 8), "SVED0002");
    EXPECT_EQ(int32At(file, 8), -20);
    EXPECT_EQ(int32At(file, 12), 40);
    EXPECT_EQ(int32At(file, 16), 500);
    EXPECT_EQ(int32At(file, 20), 14);
    EXPECT_EQ(int32At(file, 24), 320);
    EXPECT_EQ(file[28], 1);
    EXPECT_EQ(file[29], 1);
    EXPECT_EQ(file.substr(30, 8), std::string("My list\0", 8));
    // "My list" fills 30..36 and its terminator sits at 37. The first non-zero byte after it is
    // the low byte of firstSelected (2) at 542, so every byte from 37 to 541 must be zero.
    EXPECT_EQ(file.find_first_not_of('\0', 37), 542u) << "the title field is zero-filled";
    EXPECT_EQ(int32At(file, 542), 2);
    EXPECT_EQ(int32At(file, 546), 1);
    EXPECT_EQ(file[550], 1);
    EXPECT_EQ(file.substr(551, 8), "SVPL0010") << "the playlist stream follows the record";

    const auto files = sv::app::readEditorFiles(dir.path().string());
    ASSERT_EQ(files.size(), 1u);
    // The second argument is the line count that bounds the saved indexes. Here it is 0, yet the
    // owned stream's own four lines bound them instead, so 2 and 1 come back unchanged.
    const auto restored = decodeEditorState(files[0].state, 0);
    ASSERT_TRUE(restored);
    const EditorState& state = restored->state;
    EXPECT_EQ(std::tie(state.left, state.top, state.width, state.height, state.normalHeight),
              std::make_tuple(-20, 40, 500, 14, 320));
    EXPECT_TRUE(state.rolledUp && state.ownsPlaylist && state.modified);
    EXPECT_EQ(state.title, "My list");
    EXPECT_EQ(state.firstSelected, 2);
    EXPECT_EQ(state.topIndex, 1);
    ASSERT_TRUE(restored->playlist);
    // A raw handle for the plGet* calls; `restored` keeps holding the playlist.
    Playlist back = restored->playlist.get();
    ASSERT_EQ(plGetCount(back), 4);
    EXPECT_STREQ(plGetName(back, 0), "/music/list.s3u");
    EXPECT_EQ(plGetRec(back, 0)->flags, flS3U | flBranch | flPlaylist);
    EXPECT_EQ(plGetRec(back, 2)->level, 2);
    EXPECT_EQ(plGetRec(back, 2)->time, 61'000);
    EXPECT_STREQ(plGetInfo(back, 2), "title=A");
    EXPECT_STREQ(plGetDesc(back, 3), "B");
}

TEST(EditorState, CurrentPlaylistEditorHasNoStreamAndTitleIsCutOnACharacter) {
    EditorState state = sampleState();
    state.ownsPlaylist = false;
    state.rolledUp = false;
    // The title field holds at most 511 bytes of text before its terminator. Cutting at 511 would
    // keep only the first byte of the two-byte é, so the whole character goes and 510 bytes
    // remain.
    state.title = std::string(510, 'a') + "\xC3\xA9";  // 512 bytes, the last character split
    const auto bytes = encodeEditorState(state, nullptr);
    ASSERT_TRUE(bytes);
    // Without a stream, the encoded bytes are the record alone: the record size less the 8 magic
    // bytes that the saved file carries in front of it.
    EXPECT_EQ(bytes->size(), sv::app::kEditorRecordSize - 8);

    const auto restored = decodeEditorState(*bytes, 10);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->playlist);
    EXPECT_FALSE(restored->state.ownsPlaylist || restored->state.rolledUp);
    EXPECT_EQ(restored->state.title, std::string(510, 'a'));

    // An owned editor needs its playlist to be written at all.
    EXPECT_FALSE(encodeEditorState(sampleState(), nullptr));
}

TEST(EditorState, DamagedRecordsAndStreamsAreSkippedAndTheFileStays) {
    sv::test::TempDir dir;
    const auto pl = ownedPlaylist();
    const std::string good = *encodeEditorState(sampleState(), pl.get());
    // Length of the encoded record. The encoded bytes start after the file's 8-byte magic, which
    // is why the file offsets below are written as "29 - 8".
    const std::size_t record = sv::app::kEditorRecordSize - 8;

    sv::PlaylistPtr fileFirst(createPlaylist(0));
    plAddLine(fileFirst.get(), nullptr, "/music/a.mp3", "", "");  // line 0 no branch
    sv::PlaylistPtr empty(createPlaylist(0));

    std::string badFlag = good;
    // File offset 29 is one of the two flag bytes. Writing 2 there tests that decoding accepts
    // only 0 or 1.
    badFlag[29 - 8] = 2;
    std::string corrupted = good;
    // The stream begins at `record`, and its 8-byte magic is followed by the line count.
    // 0x7fffffff is written little-endian there, far more lines than the stream holds.
    corrupted.replace(record + 8, 4, "\xff\xff\xff\x7f");  // the line count
    const std::string cases[] = {
        "",
        good.substr(0, record - 1),       // a short record
        good.substr(0, record),           // owned, but no stream
        good.substr(0, record + 5),       // the stream cut in its magic
        good.substr(0, good.size() - 3),  // the stream cut at its end
        badFlag,                          // a flag that is neither 0 nor 1
        corrupted,                        // a line count past the stream
        *encodeEditorState(sampleState(), fileFirst.get()),
        *encodeEditorState(sampleState(), empty.get()),
    };
    // Each case is saved under its own number, starting at 00000000.
    int index = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(index);
        const std::string name = sv::app::editorFileName(index++);
        ASSERT_TRUE(sv::app::saveEditorFiles(dir.path().string(), {{name, bytes}}, {}));
    }
    // A file without the magic is no editor's.
    { std::ofstream(dir.file("00000099")) << "SVED0001" << good; }

    // Every case file comes back, the empty one included, but 00000099 does not, since its leading
    // magic differs.
    const auto files = sv::app::readEditorFiles(dir.path().string());
    ASSERT_EQ(files.size(), std::size(cases));
    // A line count of 5 is passed so that the clamping cannot be what rejects a file; each case
    // must fail on its own bytes.
    for (const auto& file : files) EXPECT_FALSE(decodeEditorState(file.state, 5)) << file.name;

    // Nothing was restored, so saving the (no) open editors deletes nothing:
    // the damaged files stay for the user.
    ASSERT_TRUE(sv::app::saveEditorFiles(dir.path().string(), {}, {}));
    // Neither the save nor the failed decodes removed any file.
    EXPECT_EQ(sv::app::readEditorFiles(dir.path().string()).size(), std::size(cases));
    EXPECT_TRUE(std::filesystem::exists(dir.file("00000099")));
}

// firstSelected is clamped to -1..lines-1 and topIndex to 0..lines-1. For example, {10, 10} of 10
// lines gives {9, 9}, INT32_MAX and INT32_MIN give 9 and 0, and any count of 0 or below gives -1
// and 0.
TEST(EditorState, SavedIndexesAreClampedToTheLines) {
    const struct {
        int32_t selected, top, lines;
        int32_t wantSelected, wantTop;
    } cases[] = {
        {3, 2, 10, 3, 2},   {9, 9, 10, 9, 9},    {10, 10, 10, 9, 9},
        {-1, 0, 10, -1, 0}, {-7, -3, 10, -1, 0}, {INT32_MAX, INT32_MIN, 10, 9, 0},
        {0, 0, 0, -1, 0},   {5, 5, -3, -1, 0},
    };
    for (const auto& c : cases) {
        EditorState state = sampleState();
        // Without an owned playlist no stream is written, so `c.lines` alone bounds the indexes.
        state.ownsPlaylist = false;
        state.firstSelected = c.selected;
        state.topIndex = c.top;
        const auto restored = decodeEditorState(*encodeEditorState(state, nullptr), c.lines);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->state.firstSelected, c.wantSelected) << c.selected << " of " << c.lines;
        EXPECT_EQ(restored->state.topIndex, c.wantTop) << c.top << " of " << c.lines;
    }

    // An owned playlist's own line count bounds them.
    EditorState state = sampleState();
    state.firstSelected = 40;
    state.topIndex = 40;
    const auto pl = ownedPlaylist();
    // The 1000 passed here is ignored: the stream's four lines give 3 as the largest index for
    // both values.
    const auto restored = decodeEditorState(*encodeEditorState(state, pl.get()), 1000);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->state.firstSelected, 3);
    EXPECT_EQ(restored->state.topIndex, 3);
}

}  // namespace
