// Drops onto the main window: the gesture's open flags, and which private
// blocks count. Any program can offer a block, so anything but an exact
// record is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/core/switches.h"
#include "app/windows/main/drop_decisions.h"
#include "app/windows/tool/editor_registry.h"

namespace {

using namespace sv::app;
using sv::controls::DragRecord;
using sv::controls::EditorDragRecord;
using Kind = PrivateDrop::Kind;

// The table reads as follows. With Alt held the flags are 0. Without Alt, Ctrl gives openReplace
// whether or not Shift is held. Shift alone gives openEnqueue, and no modifier gives openEnqueue
// together with openStart.
TEST(MainWindowDrops, GestureFlags) {
    struct Case {
        bool alt, ctrl, shift;
        int32_t flags;
    };
    const Case cases[] = {
        {false, false, false, openEnqueue | openStart},
        {false, false, true, openEnqueue},
        {false, true, false, openReplace},
        {false, true, true, openReplace},
        {true, false, false, 0},
        {true, true, true, 0},
    };
    // The three modifiers are streamed into the failure message, so a failing row says which
    // combination it was.
    for (const Case& c : cases)
        EXPECT_EQ(gestureOpenFlags(c.alt, c.ctrl, c.shift), c.flags) << c.alt << c.ctrl << c.shift;
}

TEST(MainWindowDrops, ListItemsOpenTheirPathOrNameALine) {
    struct Case {
        const char* command;
        int32_t data;
        ListItemDrop::Kind kind;
        const char* path;
    };
    // In these rows only the lower-case prefixes open:, open2: and open3: take what follows as a
    // path. The path is kept whole, spaces included, and data does not matter. A prefix with
    // nothing after it gives nothing. An empty command, a bare path or a capitalised Open: falls
    // back to selecting the line numbered by data.
    const Case cases[] = {
        {"open:/music/a.mp3", 7, ListItemDrop::Kind::openPath, "/music/a.mp3"},
        {"open2:/music/fav.m3u", 0, ListItemDrop::Kind::openPath, "/music/fav.m3u"},
        {"open3:/music/all favourites", -1, ListItemDrop::Kind::openPath, "/music/all favourites"},
        {"open:", 3, ListItemDrop::Kind::nothing, ""},
        {"", 12, ListItemDrop::Kind::selectLine, ""},
        {"/music/b.mp3", 4, ListItemDrop::Kind::selectLine, ""},
        {"Open:/x", 4, ListItemDrop::Kind::selectLine, ""},
    };
    for (const Case& c : cases) {
        DragRecord item;
        item.command = c.command;
        item.data = c.data;
        const ListItemDrop drop = listItemDropOf(item);
        EXPECT_EQ(drop.kind, c.kind) << c.command;
        EXPECT_EQ(drop.path, c.path) << c.command;
        // The line is compared only for selectLine rows, because only there does data become part
        // of the result.
        if (c.kind == ListItemDrop::Kind::selectLine) {
            EXPECT_EQ(drop.line, c.data) << c.command;
        }
    }
}

// A good block of each kind must decode. Then every block in the refused list differs from a good
// one by a single change, and each must decode to none.
TEST(MainWindowDrops, OnlyExactRecordsCount) {
    DragRecord item;
    item.command = "open:/a.wav";
    const std::vector<std::byte> listItem = sv::controls::encodeDragRecord(item);
    // The checks below read the first of the three numbers as editorId and the third as
    // firstSelected.
    const std::vector<std::byte> lines = sv::controls::encodeEditorDragRecord({5, 9, 2});

    const PrivateDrop good = decodePrivateDrop(listItem);
    EXPECT_EQ(good.kind, Kind::listItem);
    EXPECT_EQ(good.item.command, "open:/a.wav");
    const PrivateDrop goodLines = decodePrivateDrop(lines);
    ASSERT_EQ(goodLines.kind, Kind::editorLines);
    EXPECT_EQ(goodLines.lines.editorId, 5);
    EXPECT_EQ(goodLines.lines.firstSelected, 2);

    // Removing or adding one trailing byte shows that the size must match exactly; a larger block
    // is not accepted as a minimum.
    auto shortened = [](std::vector<std::byte> block) {
        block.pop_back();
        return block;
    };
    auto lengthened = [](std::vector<std::byte> block) {
        block.push_back(std::byte{0});
        return block;
    };
    // With no zero left anywhere inside the command field, the decoder has no end for the text and
    // must refuse the block.
    auto unterminated = [](std::vector<std::byte> block) {
        // The command field filled to its end.
        std::memset(block.data() + sv::controls::kDragRecordCommandOffset, 'x',
                    sv::controls::kDragRecordTextSize);
        return block;
    };
    // Changing only the first byte is enough for refusal, for either kind of record.
    auto foreignSignature = [](std::vector<std::byte> block) {
        block[0] = std::byte{'X'};
        return block;
    };
    const std::vector<std::pair<const char*, std::vector<std::byte>>> refused = {
        {"item too short", shortened(listItem)},
        {"item too long", lengthened(listItem)},
        {"item unterminated", unterminated(listItem)},
        {"item signed by another", foreignSignature(listItem)},
        {"lines too short", shortened(lines)},
        {"lines too long", lengthened(lines)},
        {"lines signed by another", foreignSignature(lines)},
        {"empty", {}},
    };
    for (const auto& [what, block] : refused)
        EXPECT_EQ(decodePrivateDrop(block).kind, Kind::none) << what;
}

struct Lines final : DraggedLinesSource {
    bool isLinePlayable(int32_t line) const override { return line == 1; }
    void playLine(int32_t line) override { played = line; }
    int32_t played = -1;
};

// An id finds its source only while its EditorRegistration lives. Neither 0 nor the next id finds
// anything. A registration made after the first has ended still gets a different id.
TEST(MainWindowDrops, EditorsAreFoundByTheirIdWhileRegisteredOnly) {
    Lines lines;
    int32_t id = 0;
    {
        EditorRegistration registration(lines);
        id = registration.id();
        EXPECT_NE(id, 0);
        EXPECT_EQ(EditorRegistry::instance().find(id), &lines);
        EXPECT_EQ(EditorRegistry::instance().find(id + 1), nullptr);
        EXPECT_EQ(EditorRegistry::instance().find(0), nullptr);
    }
    EXPECT_EQ(EditorRegistry::instance().find(id), nullptr);
    Lines other;
    EditorRegistration again(other);
    EXPECT_NE(again.id(), id) << "ids are not reused";
}

}  // namespace
