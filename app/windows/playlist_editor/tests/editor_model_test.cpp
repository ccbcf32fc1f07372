// The playlist editor model on the real engine and sequencer: inserts, new
// groups and deletes with the current line and every editor's selection
// following, two editors on one playlist, drop positions and drops, quick
// search, play and detach, opening paths and the editor numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "app/windows/playlist_editor/tests/editor_fixture.h"

namespace {

using namespace sv::app;
using namespace sv::test;
using Lines = std::vector<std::string>;

class EditorModelTest : public EditorFixture {
  protected:
    // root ⊃ Rock ⊃ (a, Inner ⊃ b), c
    std::vector<Line> tree() const {
        return {{0, kRoot, "", "List"},        {1, kGroup, "", "Rock"},
                {2, kFile, file("a.wav"), ""}, {2, kGroup, "", "Inner"},
                {3, kFile, file("b.wav"), ""}, {1, kFile, file("c.wav"), ""}};
    }
};

TEST_F(EditorModelTest, InsertGoesBeforeAFileRowAndIntoABranchAsItsFirstChild) {
    const std::string list = playlistFile("two.m3u", "x.wav\ny.wav\n");
    struct Case {
        std::vector<int32_t> selected;
        std::string path;
        Lines expected;
    };
    const Case cases[] = {
        {{5}, file("new.wav"), {"0 List", "1 Rock", "2 a", "2 Inner", "3 b", "1 new", "1 c"}},
        {{1}, file("new.wav"), {"0 List", "1 Rock", "2 new", "2 a", "2 Inner", "3 b", "1 c"}},
        {{3, 5}, file("new.wav"), {"0 List", "1 Rock", "2 a", "2 Inner", "3 new", "3 b", "1 c"}},
        {{0}, file("new.wav"), {"0 List", "1 new", "1 Rock", "2 a", "2 Inner", "3 b", "1 c"}},
        // No row selected (a menu without one): the last child of line 0.
        {{}, file("new.wav"), {"0 List", "1 Rock", "2 a", "2 Inner", "3 b", "1 c", "1 new"}},
        // A playlist file comes with its entries below it.
        {{2}, list, {"0 List", "1 Rock", "2 two", "3 x", "3 y", "2 a", "2 Inner", "3 b", "1 c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected[1] + " selected " + std::to_string(c.selected.size()));
        auto editor = owned(tree());
        editor->setSelection(c.selected, c.selected.empty() ? -1 : c.selected.front());
        const int32_t added = editor->insertPaths({c.path});
        EXPECT_EQ(outline(*editor), c.expected);
        EXPECT_EQ(added, static_cast<int32_t>(c.expected.size()) - 6);
        // The first inserted line alone is selected and focused.
        ASSERT_EQ(editor->selection().size(), 1u);
        EXPECT_EQ(editor->rowCaption(editor->focusLine()), c.path == list ? "two" : "new");
        EXPECT_EQ(editor->focusLine(), editor->firstSelected());
        EXPECT_TRUE(editor->modified());
    }
}

TEST_F(EditorModelTest, SeveralPathsGoInTheirOrderAndAGroupIsPlacedLikeAPath) {
    auto editor = owned(tree());
    editor->selectOnly(5);
    EXPECT_EQ(editor->insertPaths({file("p.wav"), "", std::string(300, 'x'), file("q.wav")}), 2);
    EXPECT_EQ(outline(*editor),
              (Lines{"0 List", "1 Rock", "2 a", "2 Inner", "3 b", "1 p", "1 q", "1 c"}));

    editor->selectOnly(3);
    editor->newGroup("Fresh");
    EXPECT_EQ(outline(*editor),
              (Lines{"0 List", "1 Rock", "2 a", "2 Inner", "3 Fresh", "3 b", "1 p", "1 q", "1 c"}));
    EXPECT_EQ(plGetRec(editor->playlist(), 4)->flags, kGroupLineFlags);
    EXPECT_EQ(editor->selection(), std::vector<int32_t>{4});
}

TEST_F(EditorModelTest, DeleteTakesSubTreesAndNeverLineZero) {
    struct Case {
        std::vector<int32_t> selected;
        Lines expected;
        int32_t selectedAfter;
    };
    const Case cases[] = {
        // A group with its nested group; the child selected too is no second range.
        {{1, 4}, {"0 List", "1 c"}, 1},
        {{3}, {"0 List", "1 Rock", "2 a", "1 c"}, 3},
        {{0, 2, 5}, {"0 List", "1 Rock", "2 Inner", "3 b"}, 0},
        // The last row: the row at that index is gone, the new last one is taken.
        {{5}, {"0 List", "1 Rock", "2 a", "2 Inner", "3 b"}, 4},
    };
    for (const Case& c : cases) {
        auto editor = owned(tree());
        editor->setSelection(c.selected, c.selected.front());
        editor->deleteSelected();
        EXPECT_EQ(outline(*editor), c.expected);
        EXPECT_EQ(editor->selection(), std::vector<int32_t>{c.selectedAfter});
        EXPECT_TRUE(editor->modified());
    }
    auto editor = owned(tree());
    editor->selectOnly(0);
    editor->deleteSelected();
    EXPECT_EQ(editor->lineCount(), 6);
    EXPECT_FALSE(editor->modified());
}

TEST_F(EditorModelTest, TheCurrentLineFollowsInsertsAndDeletesInEveryEditor) {
    makeCurrent(tree());
    sequencer.selectFile(4, kForward);  // b; nothing plays
    auto first = set.openCurrent();
    auto second = set.openCurrent();
    ASSERT_EQ(first->currentLine(), 4);

    first->selectOnly(2);
    first->insertPaths({file("new.wav")});  // before a: b moves down
    EXPECT_EQ(sequencer.curFileN(), 5);
    EXPECT_EQ(second->currentLine(), 5);
    EXPECT_EQ(sequencer.curFile(), file("b.wav"));

    first->selectOnly(6);  // c, after b: b stays
    first->deleteSelected();
    EXPECT_EQ(sequencer.curFileN(), 5);

    first->selectOnly(2);  // new, before b
    first->deleteSelected();
    EXPECT_EQ(sequencer.curFileN(), 4);
    EXPECT_EQ(first->currentLine(), 4);

    // Inner holds b: the current line goes, the selection stays empty.
    first->selectOnly(3);
    first->deleteSelected();
    EXPECT_EQ(sequencer.curFileN(), -1);
    EXPECT_EQ(second->currentLine(), -1);
    EXPECT_FALSE(first->findCurrent());
}

TEST_F(EditorModelTest, TwoEditorsOnTheCurrentPlaylistMirrorLinesButKeepTheirSelections) {
    makeCurrent(tree());
    auto first = set.openCurrent();
    auto second = set.openCurrent();
    ASSERT_EQ(&first->document(), &second->document());
    RecordingObserver view;
    second->document().addObserver(view);

    second->setSelection({2, 5}, 5);
    first->selectOnly(5);
    first->insertPaths({file("new.wav")});
    EXPECT_EQ(second->lineCount(), 7);
    EXPECT_EQ(outline(*second)[5], "1 new");
    EXPECT_TRUE(second->modified());
    EXPECT_TRUE(view.heardAny("ins 5 1"));
    EXPECT_TRUE(view.heardAny("modified"));
    // Every editor of the playlist selects the inserted line.
    EXPECT_EQ(second->selection(), std::vector<int32_t>{5});

    // From here each keeps its own.
    second->setSelection({1}, 1);
    first->selectOnly(6);
    first->deleteSelected();
    EXPECT_EQ(second->selection(), std::vector<int32_t>{1});
    EXPECT_EQ(first->selection(), std::vector<int32_t>{5});
    EXPECT_TRUE(view.heardAny("del 6 1"));
    EXPECT_EQ(second->document().rowCount(), sequencer.lineCount());

    // The main window's own change of the lines reaches the editors as a resync.
    sequencer.newEmptyPlaylist();
    sequencer.refreshPlaylist();
    EXPECT_EQ(second->document().rowCount(), 1);
    EXPECT_TRUE(second->selection().empty());
    second->document().removeObserver(view);
}

TEST_F(EditorModelTest, DropPositionFollowsThePointerAndTheTree) {
    auto editor = owned(tree());
    struct Case {
        int32_t row;
        bool upperHalf;
        int32_t x;
        DropPosition expected;
    };
    const Case cases[] = {
        {5, false, 14, {5, 1}},   // (14 - 4) / 10 = 1 beside c
        {5, false, 100, {5, 1}},  // a file row: no deeper than itself
        {1, false, 100, {1, 2}},  // a group: one deeper at most
        {1, false, 0, {1, 2}},    // raised to the next row's level
        {2, false, 0, {2, 2}},   {3, false, 44, {3, 3}},
        {4, false, 24, {4, 2}},                         // after b, back out of Inner
        {4, false, 3, {4, 1}},                          // at least 1
        {0, false, 0, {0, 1}},   {0, true, 0, {0, 1}},  // the first row has no row before it
        {2, true, 0, {1, 2}},                           // upper half: the row before
        {-1, true, 40, {5, 1}},                         // below the last row: the last row
        {99, false, 40, {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + (c.upperHalf ? " upper " : " lower ") +
                     std::to_string(c.x));
        EXPECT_EQ(editor->dropPosition(c.row, c.upperHalf, c.x), c.expected);
    }
}

TEST_F(EditorModelTest, DropsWithinOnePlaylist) {
    struct Case {
        const char* what;
        std::vector<int32_t> selected;
        DropPosition at;
        bool move;
        Lines expected;
    };
    const Case cases[] = {
        {"move c into Rock",
         {5},
         {1, 2},
         true,
         {"0 List", "1 Rock", "2 c", "2 a", "2 Inner", "3 b"}},
        {"copy Inner after c",
         {3},
         {5, 1},
         false,
         {"0 List", "1 Rock", "2 a", "2 Inner", "3 b", "1 c", "1 Inner", "2 b"}},
        // Rock and its child a: one branch taken, not a second copy of a.
        {"copy nested selection",
         {1, 2},
         {5, 1},
         false,
         {"0 List", "1 Rock", "2 a", "2 Inner", "3 b", "1 c", "1 Rock", "2 a", "2 Inner", "3 b"}},
        {"move upwards",
         {4, 5},
         {0, 1},
         true,
         {"0 List", "1 b", "1 c", "1 Rock", "2 a", "2 Inner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto editor = owned(tree());
        editor->setSelection(c.selected, c.selected.front());
        const int32_t count = editor->dropLines(*editor, c.at, c.move);
        EXPECT_EQ(outline(*editor), c.expected);
        // The dropped lines are selected, the focus on the first.
        ASSERT_EQ(editor->selection().size(), static_cast<size_t>(count));
        EXPECT_EQ(editor->focusLine(), editor->firstSelected());
        EXPECT_TRUE(editor->modified());
    }
}

TEST_F(EditorModelTest, DropsOntoTheMovedLinesDoNothing) {
    // Onto the own selection or its sub-tree.
    auto editor = owned(tree());
    editor->setSelection({1}, 1);
    for (int32_t row : {1, 2, 4}) {
        EXPECT_FALSE(editor->canDropLines(*editor, row));
        EXPECT_EQ(editor->dropLines(*editor, {row, 2}, true), 0);
    }
    EXPECT_EQ(editor->dropLines(*editor, {4, 3}, false), 0);
    EXPECT_EQ(editor->lineCount(), 6);
    EXPECT_FALSE(editor->modified());

    // Two editors on one playlist: the guard is the playlist's, so a move of
    // the other editor's selection onto itself leaves every line in place.
    makeCurrent(tree());
    auto source = set.openCurrent();
    auto target = set.openCurrent();
    source->setSelection({3}, 3);
    EXPECT_FALSE(target->canDropLines(*source, 4));
    EXPECT_EQ(target->dropLines(*source, {4, 3}, true), 0);
    EXPECT_EQ(outline(*target), outline(*editor));
    // Elsewhere the move works from the other editor too.
    EXPECT_EQ(target->dropLines(*source, {5, 1}, true), 2);
    EXPECT_EQ(outline(*source), (Lines{"0 List", "1 Rock", "2 a", "1 c", "1 Inner", "2 b"}));
    EXPECT_TRUE(source->selection().empty() || source->firstSelected() >= 3);
}

TEST_F(EditorModelTest, DropsBetweenPlaylistsMoveButNeverTakeLineZero) {
    auto source = owned(tree());
    auto target = owned({{0, kRoot, "", "Other"}, {1, kFile, file("z.wav"), ""}});

    source->setSelection({3, 5}, 3);
    EXPECT_TRUE(target->canDropLines(*source, 1));
    EXPECT_EQ(target->dropLines(*source, {1, 1}, true), 3);
    EXPECT_EQ(outline(*target), (Lines{"0 Other", "1 z", "1 Inner", "2 b", "1 c"}));
    EXPECT_EQ(outline(*source), (Lines{"0 List", "1 Rock", "2 a"}));
    EXPECT_TRUE(source->modified());
    EXPECT_TRUE(source->selection().empty());

    // A drag holding line 0 copies the whole playlist, even as a move.
    source->setSelection({0, 2}, 0);
    EXPECT_EQ(target->dropLines(*source, {0, 1}, true), 3);
    EXPECT_EQ(outline(*source), (Lines{"0 List", "1 Rock", "2 a"}));
    EXPECT_EQ(outline(*target),
              (Lines{"0 Other", "1 List", "2 Rock", "3 a", "1 z", "1 Inner", "2 b", "1 c"}));
    EXPECT_EQ(target->selection(), (std::vector<int32_t>{1, 2, 3}));

    // Paths from outside: after the row, at the level, folders and lists expanded.
    const std::string list = playlistFile("pair.m3u", "x.wav\ny.wav\n");
    EXPECT_EQ(target->dropPaths({file("p.wav"), list, std::string(400, 'n')}, {4, 1}), 4);
    EXPECT_EQ(outline(*target), (Lines{"0 Other", "1 List", "2 Rock", "3 a", "1 z", "1 p", "1 pair",
                                       "2 x", "2 y", "1 Inner", "2 b", "1 c"}));
    EXPECT_EQ(target->dropPaths({file("p.wav")}, {99, 1}), 0);
}

TEST_F(EditorModelTest, QuickSearchIgnoresCaseBeyondAscii) {
    auto editor = owned({{0, kRoot, "", "Ärger list"},
                         {1, kFile, file("one.wav"), "Ärger im Paradies"},
                         {1, kFile, file("two.wav"), "Жизнь"},
                         {1, kFile, file("three.wav"), "ärgerlich"},
                         {1, kFile, file("Straße.wav"), ""}});
    struct Step {
        const char* text;
        EditorModel::Direction direction;
        int32_t found;
        int32_t selectedAfter;
    };
    using D = EditorModel::Direction;
    const Step steps[] = {
        {"äRG", D::FromTop, 1, 1},  // typing starts below line 0
        {"ÄRGER", D::Down, 3, 3},     {"ärger", D::Down, -1, 3},      {"ärger", D::Up, 1, 1},
        {"жИЗ", D::FromTop, 2, 2},    {"STRASSE", D::FromTop, -1, 2}, {"straße", D::Up, -1, 2},
        {"STRAßE", D::FromTop, 4, 4}, {"", D::FromTop, -1, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_EQ(editor->find(step.text, step.direction), step.found);
        EXPECT_EQ(editor->firstSelected(), step.selectedAfter);
    }
}

TEST_F(EditorModelTest, PlayMakesTheOwnedPlaylistCurrentAndDetachesTheOthers) {
    makeCurrent({{0, kRoot, "", "Old"}, {1, kFile, file("old.wav"), ""}});
    auto onCurrent = set.openCurrent();
    auto player = owned(tree());
    player->insertPaths({file("late.wav")});  // modified
    player->selectOnly(2);

    player->play();
    EXPECT_FALSE(player->ownsPlaylist());
    EXPECT_EQ(player->playlist(), sequencer.playlist());
    EXPECT_EQ(sequencer.lineCount(), 7);
    EXPECT_EQ(sequencer.curFile(), file("a.wav"));
    EXPECT_EQ(player->currentLine(), 2);
    EXPECT_TRUE(player->modified());
    // The editor that showed the old current playlist keeps it as its own.
    EXPECT_TRUE(onCurrent->ownsPlaylist());
    EXPECT_EQ(outline(*onCurrent), (Lines{"0 Old", "1 old"}));

    // Detaching keeps the lines and the flag, and owns a copy.
    player->detach();
    EXPECT_TRUE(player->ownsPlaylist());
    EXPECT_NE(player->playlist(), sequencer.playlist());
    EXPECT_EQ(player->lineCount(), 7);
    EXPECT_TRUE(player->modified());
    EXPECT_EQ(player->currentLine(), -1);

    // The main window replacing its playlist detaches the editors on it.
    auto again = set.openCurrent();
    sequencer.openBegin(0);
    EXPECT_TRUE(again->ownsPlaylist());
    EXPECT_EQ(again->lineCount(), 7);
}

TEST_F(EditorModelTest, LinesDroppedOnTheMainWindowPlayOnlyWhenTheyAreFiles) {
    auto editor = owned(tree());
    for (int32_t line : {-1, 0, 1, 3, 6}) EXPECT_FALSE(editor->playLine(line)) << line;
    EXPECT_TRUE(editor->ownsPlaylist());
    EXPECT_TRUE(editor->playLine(5));
    EXPECT_FALSE(editor->ownsPlaylist());
    EXPECT_EQ(sequencer.curFile(), file("c.wav"));
    EXPECT_EQ(editor->selection(), std::vector<int32_t>{5});
}

TEST_F(EditorModelTest, ASaveNamesLineZeroAndClearsModifiedForTheAnswersToo) {
    auto editor = owned(tree());
    editor->newGroup("G");
    RecordingObserver view;
    editor->document().addObserver(view);
    // The name index exists before the save renames line 0.
    fileInfoRec rec{};
    std::strcpy(rec.fileName, "/nowhere.wav");
    editor->applyAnswer(rec);

    const std::string saved = file("saved.s3u");
    editor->markSaved(saved);
    EXPECT_EQ(std::string(plGetName(editor->playlist(), 0)), saved);
    EXPECT_FALSE(editor->modified());
    EXPECT_TRUE(view.heardAny("saved"));

    std::strncpy(rec.fileName, saved.c_str(), sizeof rec.fileName - 1);
    std::strcpy(rec.desc, "Saved list");
    rec.playlist = 4242;
    editor->applyAnswer(rec);
    EXPECT_EQ(editor->title(), "Saved list");
    editor->document().removeObserver(view);
}

TEST_F(EditorModelTest, OpeningAPathAlwaysGivesALineZero) {
    const std::string list = playlistFile("songs.m3u", "x.wav\ny.wav\n");
    const std::string empty = playlistFile("empty.m3u", "");
    struct Case {
        std::string path;
        Lines expected;
        std::string name;
    };
    const Case cases[] = {
        {list, {"0 songs", "1 x", "1 y"}, list},
        {empty, {"0 empty"}, empty},
        {file("missing.m3u"), {"0 missing"}, file("missing.m3u")},
        {"", {"0 <New playlist>"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto editor = set.openPath(c.path);
        EXPECT_EQ(outline(*editor), c.expected);
        EXPECT_EQ(plGetRec(editor->playlist(), 0)->flags, kRootLineFlags);
        EXPECT_EQ(plGetName(editor->playlist(), 0), c.name);
        EXPECT_EQ(editor->title(), c.expected[0].substr(2));
        EXPECT_FALSE(editor->modified());
    }
    auto fresh = set.openNew();
    EXPECT_EQ(outline(*fresh), (Lines{"0 <New playlist>"}));
    EXPECT_EQ(plGetRec(fresh->playlist(), 0)->flags, kRootLineFlags);

    // A restored playlist without a top-level branch as line 0 opens no editor.
    EXPECT_EQ(owned({}), nullptr);
    EXPECT_EQ(owned({{1, kFile, file("a.wav"), ""}}), nullptr);
    EXPECT_EQ(owned({{0, kFile, file("a.wav"), ""}}), nullptr);
}

TEST_F(EditorModelTest, EditorNumbersAreTheLowestFreeAndNeverShared) {
    std::vector<std::unique_ptr<EditorModel>> editors;
    for (int i = 0; i < 3; ++i) editors.push_back(set.openNew());
    EXPECT_EQ(editors[1]->editorNumber(), 1);
    editors[1].reset();
    editors[1] = set.openCurrent();
    EXPECT_EQ(editors[1]->editorNumber(), 1);
    EXPECT_EQ(set.byNumber(1), editors[1].get());
    EXPECT_EQ(set.byNumber(3), nullptr);

    // Far past 1024, and past the numbers whose query tag would be one of
    // the main window's own (on the current playlist: no playlist to make).
    while (editors.size() < 6700) editors.push_back(set.openCurrent());
    std::set<int32_t> numbers, tags;
    for (const auto& editor : editors) {
        numbers.insert(editor->editorNumber());
        tags.insert(editor->queryTag());
    }
    EXPECT_EQ(numbers.size(), editors.size());
    EXPECT_EQ(tags.count(1) + tags.count(2), 0u);
    EXPECT_EQ(*numbers.rbegin(), 6701);

    // Freed numbers come back lowest first, the top one too.
    editors.back().reset();
    editors[0].reset();
    EXPECT_EQ(set.openCurrent()->editorNumber(), 0);
    editors[0] = set.openCurrent();
    EXPECT_EQ(editors[0]->editorNumber(), 0);
    EXPECT_EQ(set.openCurrent()->editorNumber(), 6701);
}

}  // namespace
