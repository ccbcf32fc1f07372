// The playlist model's lines: texts and nil items, the four containers in
// step, copies between and within playlists, branch insert and delete keeping
// the pre-order tree, plCalcTimes (nested groups, level jumps, deep nesting
// without recursion, 64-bit sums that saturate), and marks across edits.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_fixture.h"

namespace sv::test {
namespace {

// The comma expression runs setDebugLogPath during static initialization, before any test; the
// bool exists only to allow that and is never read.
[[maybe_unused]] const bool debugLogOff = (setDebugLogPath(""), true);

TEST(PlaylistLines, TextsRecordsAndNilItems) {
    const PlaylistPtr pl = engine::newPlaylist();
    EXPECT_EQ(plGetCount(pl.get()), 0);
    // The sixth field is userData, checked below as 77.
    PlLine record{0x408, 2, 1000, 3, 4, 77, 0};
    // plAddLine returns the index of the new line, so the second call, which appends a nil item,
    // returns 1.
    EXPECT_EQ(plAddLine(pl.get(), &record, "/m/a", "A", "info=1"), 0);
    EXPECT_EQ(plAddLine(pl.get(), nullptr, nullptr, nullptr, nullptr), 1);
    plInsLine(pl.get(), 0, &record, "/m/first", nullptr, nullptr);
    plInsLine(pl.get(), 99, nullptr, "/m/last", nullptr, nullptr);  // past the end appends
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"/m/first", "/m/a", "", "/m/last"}));

    PlLine* stored = nullptr;
    const char *name = nullptr, *desc = nullptr, *info = nullptr;
    plGetLine(pl.get(), 1, &stored, &name, &desc, &info);
    // The record is stored and returned byte for byte.
    EXPECT_EQ(std::memcmp(stored, &record, sizeof record), 0);
    EXPECT_STREQ(name, "/m/a");
    EXPECT_STREQ(desc, "A");
    EXPECT_STREQ(info, "info=1");
    // Nil items read back as empty texts, never null.
    ASSERT_NE(plGetName(pl.get(), 2), nullptr);
    EXPECT_STREQ(plGetName(pl.get(), 2), "");
    EXPECT_STREQ(plGetInfo(pl.get(), 0), "");
    EXPECT_EQ(plGetRec(pl.get(), 2)->flags, 0);

    // A text taken from the playlist itself may be set into it.
    plSetName(pl.get(), 3, plGetName(pl.get(), 1));
    plSetDesc(pl.get(), 0, plGetDesc(pl.get(), 1));
    EXPECT_STREQ(plGetName(pl.get(), 3), "/m/a");
    EXPECT_STREQ(plGetDesc(pl.get(), 0), "A");
    plSetLine(pl.get(), 2, plGetRec(pl.get(), 1), "n", "d", "i");
    EXPECT_EQ(plGetRec(pl.get(), 2)->userData, 77);
    EXPECT_STREQ(plGetInfo(pl.get(), 2), "i");

    // Indexes outside the playlist change nothing and read as nothing.
    plSetName(pl.get(), 4, "x");
    plDelRange(pl.get(), 3, 2);
    plDelRange(pl.get(), -1, 1);
    EXPECT_EQ(plGetRec(pl.get(), 4), nullptr);
    EXPECT_STREQ(plGetName(pl.get(), -1), "");
    EXPECT_EQ(plGetCount(pl.get()), 4);

    plDelRange(pl.get(), 1, 2);
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"/m/first", "/m/a"}));
    plDelLine(pl.get(), 0);
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"/m/a"}));
    // Checks after removals and after clearing that the four containers still agree.
    expectInStep(pl.get());
    plClear(pl.get());
    EXPECT_EQ(plGetCount(pl.get()), 0);
    expectInStep(pl.get());
}

TEST(PlaylistLines, CopiesBetweenAndWithinPlaylists) {
    const PlaylistPtr source = playlistOf({{"a", 0}, {"b", 1, 0, "B"}, {"c", 2}, {"d", 0}});
    PlLine record{};
    plAddLine(source.get(), &record, nullptr, nullptr, "only info");
    const PlaylistPtr copy = engine::newPlaylist();
    plCopy(copy.get(), source.get());
    EXPECT_EQ(linesOf(copy.get()), linesOf(source.get()));
    EXPECT_STREQ(plGetInfo(copy.get(), 4), "only info");

    const PlaylistPtr pl = playlistOf({{"x", 0}, {"y", 0}});
    EXPECT_EQ(plAddFrom(pl.get(), source.get(), 1), 2);
    plInsFrom(pl.get(), 0, source.get(), 3);
    plSetFrom(pl.get(), 1, source.get(), 2);
    EXPECT_EQ(linesOf(pl.get()),
              (std::vector<Line>{{"d", 0}, {"c", 2}, {"y", 0}, {"b", 1, 0, "B"}}));

    // Ranges with a level delta, appended and inserted, from another playlist and
    // from the playlist itself (the source lines shift while they are inserted).
    const PlaylistPtr target = playlistOf({{"x", 0}, {"y", 0}});
    plInsRange(target.get(), 1, source.get(), 1, 2, 3);
    // Appends "a" at level 0 - 1 = -1; levels below zero are kept as they are.
    plAddRange(target.get(), source.get(), 0, 1, -1);
    EXPECT_EQ(linesOf(target.get()),
              (std::vector<Line>{{"x", 0}, {"b", 4, 0, "B"}, {"c", 5}, {"y", 0}, {"a", -1}}));
    // Copies all five lines in front of themselves with a level delta of 1. The copy of b sits at
    // 5 while the original, now at index 6, stays at 4.
    plInsert(target.get(), 0, target.get(), 1);
    EXPECT_EQ(namesOf(target.get()),
              (std::vector<std::string>{"x", "b", "c", "y", "a", "x", "b", "c", "y", "a"}));
    EXPECT_EQ(plGetRec(target.get(), 1)->level, 5);
    EXPECT_EQ(plGetRec(target.get(), 6)->level, 4);
    plInsRange(target.get(), 0, target.get(), 8, 5, 0);  // not inside the source: nothing
    EXPECT_EQ(plGetCount(target.get()), 10);
    // Appends all five source lines: 10 + 5 = 15.
    plAdd(target.get(), source.get(), 0);
    EXPECT_EQ(plGetCount(target.get()), 15);
    expectInStep(target.get());
}

// A tree in pre-order:           0 root
//                                 1 album         (branch of 3)
//                                   2 t1
//                                   2 t2
//                                 1 single
//                                0 other          (a jump of two levels below it)
//                                    2 deep
const std::vector<Line> kTree{{"root", 0, 0x408}, {"album", 1, 0x408}, {"t1", 2},  {"t2", 2},
                              {"single", 1},      {"other", 0, 0x408}, {"deep", 2}};

// Every line's level, relative to the branch it was copied from, is kept: the
// inserted lines form one branch whose first line has the asked level, and the
// lines around it keep their own branches.
TEST(PlaylistBranches, InsertAndDeleteKeepThePreOrderTree) {
    const PlaylistPtr tree = playlistOf(kTree);
    struct Extent {
        int32_t index;
        int32_t lines;
    };
    const std::vector<Extent> extents{{0, 5}, {1, 3}, {2, 1}, {4, 1}, {5, 2}, {6, 1}};
    for (const Extent& extent : extents)
        EXPECT_EQ(plGetBranch(tree.get(), extent.index), extent.lines) << extent.index;

    struct Case {
        const char* what;
        int32_t position;
        int32_t branch;
        int32_t level;
        std::vector<Line> expected;
    };
    const std::vector<Case> cases{
        {"album into other, one level down",
         6,
         1,
         1,
         {{"root", 0, 0x408},
          {"album", 1, 0x408},
          {"t1", 2},
          {"t2", 2},
          {"single", 1},
          {"other", 0, 0x408},
          {"album", 1, 0x408},
          {"t1", 2},
          {"t2", 2},
          {"deep", 2}}},
        {"album to the top, in front",
         0,
         1,
         0,
         {{"album", 0, 0x408},
          {"t1", 1},
          {"t2", 1},
          {"root", 0, 0x408},
          {"album", 1, 0x408},
          {"t1", 2},
          {"t2", 2},
          {"single", 1},
          {"other", 0, 0x408},
          {"deep", 2}}},
        {"the level jump is kept",
         -1,
         5,
         3,
         {{"root", 0, 0x408},
          {"album", 1, 0x408},
          {"t1", 2},
          {"t2", 2},
          {"single", 1},
          {"other", 0, 0x408},
          {"deep", 2},
          {"other", 3, 0x408},
          {"deep", 5}}},
        {"the whole tree into itself",
         2,
         0,
         2,
         {{"root", 0, 0x408},
          {"album", 1, 0x408},
          {"root", 2, 0x408},
          {"album", 3, 0x408},
          {"t1", 4},
          {"t2", 4},
          {"single", 3},
          {"t1", 2},
          {"t2", 2},
          {"single", 1},
          {"other", 0, 0x408},
          {"deep", 2}}},
    };
    for (const Case& c : cases) {
        const PlaylistPtr pl = playlistOf(kTree);
        // The first line lands at the asked level and the rest keep their offsets. Album (1)
        // inserted at level 3 moves by +2, so its tracks go to 4, and position -1 appends.
        plInsBranch(pl.get(), c.position, pl.get(), c.branch, c.level);
        EXPECT_EQ(linesOf(pl.get()), c.expected) << c.what;
    }

    const PlaylistPtr appended = engine::newPlaylist();
    // Album moves from level 1 to 4, so its tracks go from 2 to 5.
    plAddBranch(appended.get(), tree.get(), 1, 4);
    plAddBranch(appended.get(), tree.get(), 6, 0);
    EXPECT_EQ(linesOf(appended.get()),
              (std::vector<Line>{{"album", 4, 0x408}, {"t1", 5}, {"t2", 5}, {"deep", 0}}));

    struct Deletion {
        int32_t index;
        std::vector<std::string> left;
    };
    const std::vector<Deletion> deletions{
        {1, {"root", "single", "other", "deep"}},
        {0, {"other", "deep"}},
        {5, {"root", "album", "t1", "t2", "single"}},
        {3, {"root", "album", "t1", "single", "other", "deep"}},
        {7, {"root", "album", "t1", "t2", "single", "other", "deep"}},
    };
    for (const Deletion& deletion : deletions) {
        const PlaylistPtr pl = playlistOf(kTree);
        // A plain line removes only itself (index 3 takes t2 alone), and index 7 is past the end,
        // so nothing changes.
        plDelBranch(pl.get(), deletion.index);
        EXPECT_EQ(namesOf(pl.get()), deletion.left) << deletion.index;
        expectInStep(pl.get());
    }
}

struct Totals {
    int32_t time;
    int32_t fileCount;
    int32_t sizeKB;
    bool operator==(const Totals&) const = default;
};

// Reads back just the three fields plCalcTimes writes.
std::vector<Totals> totalsOf(Playlist pl) {
    std::vector<Totals> totals;
    for (int32_t i = 0; i < plGetCount(pl); ++i) {
        const PlLine* line = plGetRec(pl, i);
        totals.push_back({line->time, line->fileCount, line->sizeKB});
    }
    return totals;
}

// A line's fields before plCalcTimes.
struct Before {
    int32_t flags;
    int32_t level;
    int32_t time;
    int32_t fileCount;
    int32_t sizeKB;
};

// Builds one line per entry with the given fields and the name "x".
PlaylistPtr timedPlaylist(const std::vector<Before>& lines) {
    PlaylistPtr pl = engine::newPlaylist();
    for (const Before& line : lines) {
        PlLine record{};
        record.flags = line.flags;
        record.level = line.level;
        record.time = line.time;
        record.fileCount = line.fileCount;
        record.sizeKB = line.sizeKB;
        plAddLine(pl.get(), &record, "x", nullptr, nullptr);
    }
    return pl;
}

// Branch lines (0x408, 0x410, 0x404) take the sum of their direct children, one level deeper, and
// a plain line counts as one file. In the second case the top line sums album's 60 and the 40
// below it: 100 ms, 3 + 1 = 4 files, 6 + 4 = 10 KB. The final line at level 0 is its sibling, so
// it is not counted.
TEST(PlaylistTimes, BranchesSumTheirDirectChildren) {
    constexpr int32_t kMax = INT32_MAX;
    struct Case {
        const char* what;
        std::vector<Before> lines;
        std::vector<Totals> expected;
    };
    const std::vector<Case> cases{
        {"a folder of two files",
         {{0x408, 0, 0, 0, 0}, {0, 1, 1000, 0, 3}, {0, 1, 2000, 0, 4}},
         {{3000, 2, 7}, {1000, 1, 3}, {2000, 1, 4}}},
        {"nested groups; old totals are replaced",
         {{0x410, 0, 99, 99, 99},
          {0x408, 1, 5, 5, 5},
          {0, 2, 10, 0, 1},
          {0x404, 2, 0, 0, 0},
          {0, 3, 20, 0, 2},
          {0, 3, 30, 0, 3},
          {0, 1, 40, 0, 4},
          {0, 0, 50, 0, 5}},
         {{100, 4, 10},
          {60, 3, 6},
          {10, 1, 1},
          {50, 2, 5},
          {20, 1, 2},
          {30, 1, 3},
          {40, 1, 4},
          {50, 1, 5}}},
        {"a jump of two levels is not counted, nor computed",
         {{0x408, 0, 0, 0, 0}, {0, 2, 10, 7, 1}, {0, 1, 20, 0, 2}},
         {{20, 1, 2}, {10, 7, 1}, {20, 1, 2}}},
        {"lines below a plain line are not counted",
         {{0x408, 0, 0, 0, 0}, {0, 1, 10, 0, 1}, {0, 2, 20, 0, 2}},
         {{10, 1, 1}, {10, 1, 1}, {20, 0, 2}}},
        {"an empty branch sums to nothing",
         {{0x408, 0, 5, 5, 5}, {0, 0, 7, 0, 1}},
         {{0, 0, 0}, {7, 1, 1}}},
        {"lines outside any top line are not computed",
         {{0, 1, 10, 9, 1}, {0x408, 0, 0, 0, 0}},
         {{10, 9, 1}, {0, 0, 0}}},
        {"sums beyond int32 saturate (2^31 ms is about 596 hours)",
         {{0x410, 0, 0, 0, 0},
          {0x408, 1, 0, 0, 0},
          {0, 2, 1'500'000'000, 0, 1'500'000'000},
          {0, 2, 1'500'000'000, 0, 1'500'000'000},
          {0, 1, 1, 0, 1}},
         {{kMax, 3, kMax},
          {kMax, 2, kMax},
          {1'500'000'000, 1, 1'500'000'000},
          {1'500'000'000, 1, 1'500'000'000},
          {1, 1, 1}}},
    };
    // Saturation: 1.5e9 + 1.5e9 = 3e9 exceeds 2147483647, so album clamps to INT32_MAX, and adding
    // 1 at the top stays there.
    for (const Case& c : cases) {
        const PlaylistPtr pl = timedPlaylist(c.lines);
        plCalcTimes(pl.get());
        EXPECT_EQ(totalsOf(pl.get()), c.expected) << c.what;
    }
}

// Grouped playlists choose their levels freely; a recursive computation would
// run out of stack long before this depth.
TEST(PlaylistTimes, DeepNestingNeedsNoRecursion) {
    constexpr int32_t kDepth = 200'000;
    std::vector<Before> lines;
    // 200000 groups, each one level below the last, with one file at the bottom; the top line must
    // still sum to 1234 ms, 1 file and 5 KB.
    for (int32_t level = 0; level < kDepth; ++level) lines.push_back({0x410, level, 0, 0, 0});
    lines.push_back({0, kDepth, 1234, 0, 5});
    const PlaylistPtr pl = timedPlaylist(lines);
    plCalcTimes(pl.get());
    EXPECT_EQ(totalsOf(pl.get()).front(), (Totals{1234, 1, 5}));
}

TEST(PlaylistMarks, FollowTheirLineAcrossEdits) {
    const PlaylistPtr pl = playlistOf(kTree);
    // Finds the first line with the mark, or -1 when none has it.
    EXPECT_EQ(plFindMark(pl.get(), 1), -1);
    plMarkLine(pl.get(), 6, 1);  // "deep"
    plMarkLine(pl.get(), 3, 2);  // "t2"
    EXPECT_EQ(plFindMark(pl.get(), 1), 6);

    plDelBranch(pl.get(), 1);  // album: t2 goes with it
    EXPECT_EQ(plFindMark(pl.get(), 1), 3);
    EXPECT_EQ(plFindMark(pl.get(), 2), -1);
    // Branch 2 is now "other", and its copy in front brings a second marked "deep" at index 1.
    plInsBranch(pl.get(), 0, pl.get(), 2, 0);  // a copy of "other" carries the mark
    EXPECT_EQ(namesOf(pl.get()),
              (std::vector<std::string>{"other", "deep", "root", "single", "other", "deep"}));
    EXPECT_EQ(plFindMark(pl.get(), 1), 1);
    // Reversed order: deep, other, single, root, deep, other; both marked lines move, to 0 and 4.
    plSort(pl.get(), 3, -1, -1);  // reversed
    EXPECT_EQ(plFindMark(pl.get(), 1), 0);
    EXPECT_EQ(plGetRec(pl.get(), 4)->mark, 1);

    plDelMarks(pl.get());
    EXPECT_EQ(plFindMark(pl.get(), 1), -1);
    plMarkLine(pl.get(), 9, 1);  // outside: nothing
    EXPECT_EQ(plFindMark(pl.get(), 1), -1);
    EXPECT_EQ(plFindMark(pl.get(), 0), 0);
}

}  // namespace
}  // namespace sv::test
