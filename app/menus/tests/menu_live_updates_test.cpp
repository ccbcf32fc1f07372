// Live updates of the open list menus: the current marks, refilling after
// the playlist changed, and descriptions reaching every item that names a
// path.
#include <QTest>

#include "app/menus/list_menus.h"
#include "app/menus/menu_live_updates.h"
#include "app/menus/tests/menu_fixture.h"

namespace sv::app::test {
namespace {

// Menus here are popped up, unlike the fixture's built() ones, so each update is checked on a menu
// in the state an open one is in; open_ lets the destructor close them.
class MenuLiveUpdates : public MenuFixture {
  protected:
    // Built and shown, as an open menu is.
    TSMenu* shown(const QString& name) {
        auto* menu = new TSMenu;
        builder_.buildMenu(name, *menu);
        menu->popup(QPoint(100, 100), "lt");
        // A QPointer turns null if the menu is deleted first, so the destructor skips menus
        // already gone.
        open_.push_back(menu);
        return menu;
    }
    ~MenuLiveUpdates() override {
        for (auto& menu : open_)
            if (menu) menu->close();
        // Runs any deletion that closing queued while the session and builder are still alive,
        // since the members are destroyed after this body.
        QCoreApplication::processEvents();
    }
    std::vector<QPointer<TSMenu>> open_;
};

// The group menu lists Rock at 0 and Live at 1. Rock's file menu lists Song A at 0 and Gone at 1,
// with the hidden song left out. Song B lies inside Live, so it marks no file (-1), and -1, -1
// clears both marks.
TEST_F(MenuLiveUpdates, SelectionMarksTheCurrentGroupAndFile) {
    sources_.group = rockGroup;
    TSMenu* groups = shown("l1menu");
    TSMenu* files = shown("l2menu");
    TSMenu* favourites = shown("favmenu");
    const struct {
        int32_t group, file;
        int groupCur, fileCur;
    } steps[] = {
        {rockGroup, songA, 0, 0},
        {liveGroup, songB, 1, -1},
        {rockGroup, goneSong, 0, 1},
        {-1, -1, -1, -1},
    };
    for (const auto& step : steps) {
        markCurrentItems(step.group, step.file);
        EXPECT_EQ(groups->list().Cur(), step.groupCur) << step.file;
        EXPECT_EQ(files->list().Cur(), step.fileCur) << step.file;
        EXPECT_EQ(favourites->list().Cur(), -1) << "favourites carry no line";
    }
}

TEST_F(MenuLiveUpdates, RefreshRefillsAndKeepsThePositionWhileTheCountStays) {
    sources_.group = rockGroup;
    TSMenu* files = shown("l2menu");
    TSMenu* groups = shown("l1menu");
    // SetIndex sets the highlight (Index), which is separate from the current mark (Cur) checked
    // above.
    files->list().SetIndex(1);
    groups->list().SetIndex(2);

    // Changing a description keeps the file count at 2.
    plSetDesc(session_.currentPlaylist(), songA, "Song A (live)");
    rebuildListMenus(builder_);
    EXPECT_EQ(files->list().Item(0)->caption, "Song A (live)");
    EXPECT_EQ(files->list().Index(), 1) << "same count: the highlight stays";
    EXPECT_EQ(groups->list().Index(), 2);

    // Flags 0 at level 1 make a plain file inside Rock; inserting it at Song A's line gives the
    // file menu 3 items.
    PlLine line{0, 1, 0, 0, 0, 0, 0};
    plInsLine(session_.currentPlaylist(), songA, &line, "/m/Rock/new.mp3", "New", "");
    rebuildListMenus(builder_);
    EXPECT_EQ(files->itemCount(), 3);
    EXPECT_EQ(files->list().Index(), -1) << "another count: the highlight resets";
    EXPECT_EQ(groups->list().Index(), 2) << "the group menu kept its count";
}

TEST_F(MenuLiveUpdates, DescriptionReachesEveryItemNamingThePath) {
    sources_.group = rockGroup;
    plClear(session_.recent());
    // One recent item whose path is Song A's.
    addLine(session_.recent(), 0, 0, "/m/Rock/a.mp3", "Old");
    TSMenu* files = shown("l2menu");
    TSMenu* recent = shown("open:recent");
    TSMenu* groups = shown("l1menu");
    files->list().SetIndex(0);
    const int widthBefore = files->width();

    // The path differs from the line's only in letter case, yet it reaches both items, so matching
    // ignores case; 3723000 ms is 3723 s, shown as 1:02:03.
    updateDescription("/M/Rock/A.mp3", "A much longer description of the first song", 3723000);
    EXPECT_EQ(files->list().Item(0)->caption, "A much longer description of the first song");
    EXPECT_EQ(files->list().Item(0)->rightText, "1:02:03") << "the file menu shows times";
    EXPECT_EQ(recent->list().Item(0)->caption, "A much longer description of the first song");
    EXPECT_EQ(recent->list().Item(0)->rightText, "") << "open: items take no time";
    EXPECT_EQ(files->list().Item(1)->caption, "Gone") << "other paths keep theirs";
    EXPECT_EQ(groups->list().Item(0)->caption, "Rock");
    // Lets the menu apply the size it took from the longer caption before the width is read.
    QCoreApplication::processEvents();
    EXPECT_GT(files->width(), widthBefore) << "the menu grew to the longer caption";
}

}  // namespace
}  // namespace sv::app::test
