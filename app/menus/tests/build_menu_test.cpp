// buildMenu from one fixture: the item tables of every menu, the lines that
// depend on the moment (console, always on top, checks, CD drives), the list
// menus' icons, times and status texts, and names from outside that hold a
// line break staying in one item.
#include <algorithm>
#include <filesystem>

#include <QDir>
#include <QPainter>

#include "app/menus/item_icons.h"
#include "app/menus/list_menus.h"
#include "app/menus/open_mode_menus.h"
#include "app/menus/tests/menu_fixture.h"

namespace sv::app::test {
namespace {

using Rows = std::vector<std::string>;
using BuildMenu = MenuFixture;

// Each case checks rows, caption and help topic; a row reads caption|command|flags, so a blank
// menu-text line shows as "||" and C marks a checked item.
TEST_F(BuildMenu, StaticMenusHoldTheirItemsWithTitlesAndHelpTopics) {
    const struct Case {
        const char* name;
        const char* title;
        const char* help;
        Rows rows;
    } cases[] = {
        {"helpmenu",
         "Help",
         "",
         {"(F1) Sonvel 2000 help|help|", "Read me|readme|", "Version history|history|",
          "Sonvel 2000 web site|website|", "Send e-mail to author...|mailto|", "||",
          "About...|about|"}},
        {"seqmenu",
         "Sequence",
         "sequence.html",
         {"Repeat group|loop1|", "Repeat file|loop2|C", "Shuffle|shuffle|"}},
        {"openmenu",
         "Open",
         "open.html",
         {"(Num0) Open file...|openfile|", "Open directory...|opendir|", "||", "CD (D:)|open:D:|H",
          "CD (E:)|open:E:|H", "||", "Recent|open:recent|S"}},
        {"plmenu",
         "Playlists",
         "playlists.html",
         {"Current playlist|editcpl|", "||", "New playlist|newpl|", "Edit playlist...|editpl|",
          "Edit directory...|editdir|", "||", "CD (D:)|edit:D:|", "CD (E:)|edit:E:|", "||",
          "Recent|edit:recent|S"}},
        {"addfav", "", "", {"Directory...|addfav_dir|", "File...|addfav_file|"}},
        {"skinmenu", "Skins", "", {}},  // order is the file system's: checked below
    };
    // Stored true so only "Repeat file" is checked in seqmenu; set back to 0 after the loop so
    // later cases read it off.
    setConfigBool("loop2", -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = built(c.name);
        if (!c.rows.empty()) {
            EXPECT_EQ(rows(*menu), c.rows);
        }
        EXPECT_EQ(menu->list().Caption().toStdString(), c.title);
        EXPECT_EQ(menu->helpTopic().toStdString(), c.help);
    }
    setConfigBool("loop2", 0);

    auto sys = built("sysmenu");
    const Rows sysRows = rows(*sys);
    // kSysMenu has 15 items and 6 blank lines, 21 rows in all.
    ASSERT_EQ(sysRows.size(), 21u);
    EXPECT_EQ(sysRows[0], "(Num5) Play/Stop|toggleplay|");
    // Row 8 is the groups line: the en dash arrives as U+2013, and the backslash before l1menu is
    // gone, flagged S instead.
    EXPECT_EQ(sysRows[8], "(Num\u2013) Groups|l1menu|S");
    EXPECT_EQ(sysRows[20], "Exit|close|");
    EXPECT_EQ(sys->list().Caption(), "Sonvel 2000");
    EXPECT_EQ(sys->helpTopic(), "sysmenu.html");

    auto skins = built("skinmenu");
    Rows skinRows = rows(*skins);
    // Sorted because directory iteration gives no fixed order.
    std::sort(skinRows.begin(), skinRows.end());
    EXPECT_EQ(skinRows, (Rows{"Amber|skin:Amber|", "Graphite|skin:Graphite|C"}))
        << "the stored skin is checked whatever its letter case";
}

TEST_F(BuildMenu, ToolsMenuAddsTheConsoleLineOnlyWhileOneIsOpen) {
    for (const bool console : {false, true}) {
        for (const bool onTop : {false, true}) {
            sources_.console = console;
            sources_.onTop = onTop;
            auto menu = built("toolsmenu");
            // kToolsMenu yields indices 0 to 7, so always on top is at 8, or at 9 when
            // hide-console sits at 8; all four console and on-top mixes are tried.
            const int topmost = console ? 9 : 8;
            ASSERT_EQ(menu->itemCount(), topmost + 1);
            EXPECT_EQ(menu->list().Item(topmost)->command, "ontop");
            EXPECT_EQ(menu->list().Item(topmost)->checked, onTop);
            EXPECT_EQ(menu->list().Item(8)->command, console ? "hidecon" : "ontop");
            EXPECT_EQ(menu->helpTopic(), "tools.html");
        }
    }
}

TEST_F(BuildMenu, GroupMenuListsVisibleBranchesIndentedWithTimes) {
    auto menu = built("l1menu");
    EXPECT_EQ(menu->menuName(), "lmenu1");
    EXPECT_EQ(menu->list().Caption(), "Groups");
    EXPECT_EQ(menu->helpTopic(), "filesgroups.html");
    // Rows keep tree order: Live, inside Rock, follows it before the next top group Empty.
    EXPECT_EQ(rows(*menu), (Rows{"Rock|/m/Rock|0", "Live|/m/Rock/Live|0", "Empty|/m/Empty|0"}));
    const struct {
        int32_t data, indent;
        const char* right;
    } expected[] = {{rockGroup, 16, "1:02:03"}, {liveGroup, 26, ""}, {emptyGroup, 16, ""}};
    for (int i = 0; i < 3; ++i) {
        const controls::TItemRec& item = *menu->list().Item(i);
        EXPECT_EQ(item.data, expected[i].data);
        EXPECT_EQ(item.indent, expected[i].indent);
        EXPECT_EQ(item.rightText.toStdString(), expected[i].right);
    }
    // With showGroupTime off the time disappears; it is restored to -1 (on) for the tests that
    // follow.
    setConfigBool("showGroupTime", 0);
    EXPECT_EQ(built("l1menu")->list().Item(0)->rightText, "");
    setConfigBool("showGroupTime", -1);
}

// Group -1 lists the files outside every group; an empty group gives one placeholder row with no
// command, whose data is kNoFilesItem.
TEST_F(BuildMenu, FileMenuListsTheGroupsOwnFilesOrThePlaceholder) {
    const struct Case {
        int32_t group;
        Rows rows;
    } cases[] = {
        {rockGroup, {"Song A|/m/Rock/a.mp3|4", "Gone|/m/Rock/gone.mp3|O4"}},
        {liveGroup, {"Song B|/m/Rock/Live/b.mp3|4"}},
        {-1, {"top|/m/top.mp3|4"}},
        {emptyGroup, {"<No files opened>||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        sources_.group = c.group;
        auto menu = built("l2menu");
        EXPECT_EQ(menu->menuName(), "lmenu2");
        EXPECT_EQ(rows(*menu), c.rows);
    }
    sources_.group = rockGroup;
    auto menu = built("l2menu");
    // The first file's right text is its time, 3:05, and its data is songA.
    EXPECT_EQ(menu->list().Item(0)->rightText, "3:05");
    EXPECT_EQ(menu->list().Item(0)->data, songA);
    sources_.group = emptyGroup;
    EXPECT_EQ(built("l2menu")->list().Item(0)->data, kNoFilesItem);
}

TEST_F(BuildMenu, FileMenuEndsWhereTheGroupsBranchEnds) {
    // B is the last group inside A; D, inside the next top group, holds a
    // file at B's files' level that is none of B's.
    const Playlist current = session_.currentPlaylist();
    plClear(current);
    addLine(current, 0, flBranch | flFolder, "/A", "A");
    addLine(current, 1, flBranch | flFolder, "/A/B", "B");
    addLine(current, 2, 0, "/A/B/b.mp3", "b");
    addLine(current, 0, flBranch | flFolder, "/C", "C");
    addLine(current, 1, flBranch | flFolder, "/C/D", "D");
    addLine(current, 2, 0, "/C/D/d.mp3", "d");
    // Lines run A 0, B 1, b.mp3 2, C 3, D 4, d.mp3 5, so group 1 is B; the list stops at C, level
    // 0, before d.mp3 at level 2.
    sources_.group = 1;
    EXPECT_EQ(rows(*built("l2menu")), (Rows{"b|/A/B/b.mp3|4"}));
}

TEST_F(BuildMenu, StatusLineAndSubmenuOfferFollowTheHighlight) {
    auto groups = built("l1menu");
    const struct {
        int index;
        const char* status;
        bool offersFiles;
    } groupCases[] = {
        {0, "  1:02:03, 3 files, 2.0 MB", true},
        {1, "  , 1 file", true},
        {2, "  ", false},
    };
    // Status is two spaces then time, file count and size, each left empty when missing: Live has
    // no time so it starts with a comma, and Empty, holding no files, offers no files submenu.
    for (const auto& c : groupCases) {
        groups->list().SetIndex(c.index);
        EXPECT_EQ(groups->list().Status().toStdString(), c.status) << c.index;
        EXPECT_EQ(groups->list().Item(c.index)->hasSubmenu, c.offersFiles) << c.index;
    }

    sources_.group = rockGroup;
    auto files = built("l2menu");
    files->list().SetIndex(0);
    EXPECT_EQ(files->list().Status(), "  3:05, MPEG 1 Layer 3, 500 KB");
    files->list().SetIndex(1);
    EXPECT_EQ(files->list().Status(), "  ") << "a missing file's size of -1 is left out";

    sources_.group = emptyGroup;
    auto empty = built("l2menu");
    empty->setStatus("kept");
    empty->list().SetIndex(0);
    EXPECT_EQ(empty->list().Status(), "kept") << "the placeholder leaves the status alone";

    QString dragged;
    // Dragging a group carries its folder path.
    groups->OnGetFile(*groups, *groups->list().Item(0), dragged);
    EXPECT_EQ(dragged, "/m/Rock");
}

TEST_F(BuildMenu, GroupItemsOpenTheirFilesAsSubmenu) {
    auto groups = built("l1menu");
    TSMenu files;
    // Off so closing never deletes this stack object.
    files.setAttribute(Qt::WA_DeleteOnClose, false);
    // Item 1 is Live, so the submenu gets Live's own file only, under the file-menu name.
    builder_.buildSubmenu(*groups, *groups->list().Item(1), files);
    EXPECT_EQ(files.menuName(), "lmenu2");
    EXPECT_EQ(rows(files), (Rows{"Song B|/m/Rock/Live/b.mp3|4"}));
}

TEST_F(BuildMenu, FavouritesAndRecentMenus) {
    // Open all points open3 at favorite.m3u in the fixture's home folder, and offers a submenu
    // (H).
    const std::string openAll = "Open all|open3:" + home_.path().string() + "/favorite.m3u|H";
    auto favourites = built("favmenu");
    EXPECT_EQ(favourites->menuName(), "lmenu3");
    EXPECT_EQ(favourites->helpTopic(), "favorites.html");
    // Favourites use open2 commands with a submenu, then a separator, Open all and the Add
    // submenu.
    EXPECT_EQ(rows(*favourites), (Rows{"Rock|open2:/m/Rock|H0", "Jazz|open2:/m/Jazz.m3u|H1", "||",
                                       openAll, "Add|addfav|S"}));
    plClear(session_.favorites());
    // With no favourites only the tail rows are left, separator first.
    EXPECT_EQ(rows(*built("favmenu")), (Rows{"||", openAll, "Add|addfav|S"}));

    const struct {
        const char* name;
        Rows rows;
    } recent[] = {
        {"recent", {"Rock|/m/Rock|0", "Jazz|/m/Jazz.m3u|1"}},
        {"open:recent", {"Rock|open:/m/Rock|H0", "Jazz|open:/m/Jazz.m3u|H1"}},
        {"edit:recent", {"Rock|edit:/m/Rock|0", "Jazz|edit:/m/Jazz.m3u|1"}},
    };
    // The three recent menus differ only in command prefix, and only open: offers the open-mode
    // submenu, as the CD lines do.
    for (const auto& c : recent) {
        auto menu = built(c.name);
        EXPECT_EQ(rows(*menu), c.rows) << c.name;
        EXPECT_EQ(menu->list().Caption(), "Recent") << c.name;
    }
}

TEST_F(BuildMenu, OpenModeSubmenusAndTheChooser) {
    const std::string folder = base_.path().string();
    const struct {
        std::string name;
        Rows rows;
    } cases[] = {
        {"open:/m/a.mp3",
         {"Put to new playlist|open:/m/a.mp3|", "Replace current playlist|repl:/m/a.mp3|",
          "Add to current playlist|enq:/m/a.mp3|",
          "Add to current playlist and play|enqstart:/m/a.mp3|"}},
        {"open2:/m/a.mp3",
         {"Put to new playlist|open:/m/a.mp3|", "Replace current playlist|repl:/m/a.mp3|",
          "Add to current playlist|enq:/m/a.mp3|",
          "Add to current playlist and play|enqstart:/m/a.mp3|", "||",
          "Delete from Favorites|delfav:/m/a.mp3|"}},
        {"open2:" + folder,
         {"Put to new playlist|open:" + folder + "|",
          "Replace current playlist|repl:" + folder + "|",
          "Add to current playlist|enq:" + folder + "|",
          "Add to current playlist and play|enqstart:" + folder + "|", "||",
          "Open with playlist editor|edit:" + folder + "|",
          "Delete from Favorites|delfav:" + folder + "|"}},
        {"open3:/m/a.m3u",
         {"Put to new playlist|open:/m/a.m3u|", "Replace current playlist|repl:/m/a.m3u|",
          "Add to current playlist|enq:/m/a.m3u|",
          "Add to current playlist and play|enqstart:/m/a.m3u|", "||",
          "Open with playlist editor|edit:/m/a.m3u|"}},
        {"open3:/m/a.mp3",
         {"Put to new playlist|open:/m/a.mp3|", "Replace current playlist|repl:/m/a.mp3|",
          "Add to current playlist|enq:/m/a.mp3|",
          "Add to current playlist and play|enqstart:/m/a.mp3|"}},
    };
    // Each menu starts with the four open modes; open2 adds a separator and Delete from Favorites,
    // with the editor line before it for a folder, and open3 adds the editor line only for the
    // .m3u path.
    for (const auto& c : cases)
        EXPECT_EQ(rows(*built(QString::fromStdString(c.name))), c.rows) << c.name;

    TSMenu chooser;
    chooser.setAttribute(Qt::WA_DeleteOnClose, false);
    // The chooser's commands are the mode numbers 1 to 4, not paths.
    fillOpenModeChooser(chooser);
    EXPECT_EQ(rows(chooser),
              (Rows{"Put to new playlist|1|", "Replace current playlist|2|",
                    "Add to current playlist|3|", "Add to current playlist and play|4|"}));
    // An unknown name builds nothing and returns false.
    EXPECT_FALSE(builder_.buildMenu("nomenu", chooser));
}

TEST_F(BuildMenu, NamesWithLineBreaksStayOneItem) {
    // A path holding a line break must not split into a second item whose command is close.
    const QString evil = QStringLiteral("/m/evil\nclose");
    auto openModes = built(QStringLiteral("open2:") + evil);
    // Six items, as for any file in open2: four modes, separator, delete.
    ASSERT_EQ(openModes->itemCount(), 6);
    for (int i = 0; i < openModes->itemCount(); ++i) {
        const controls::TItemRec& item = *openModes->list().Item(i);
        EXPECT_NE(item.command, "close");
        if (!item.isSeparator()) {
            EXPECT_TRUE(item.command.endsWith(evil)) << i;
        }
    }

    plClear(session_.favorites());
    addLine(session_.favorites(), 0, 0, "/m/evil\nclose", "Evil\nclose");
    // The favourite keeps its line break in both caption and command, still one row.
    EXPECT_EQ(rows(*built("favmenu")).front(), "Evil\nclose|open2:/m/evil\nclose|H4");

    plClear(session_.recent());
    addLine(session_.recent(), 0, 0, "/m/evil\nclose", "");
    // With an empty title the recent entry still makes exactly one item.
    EXPECT_EQ(built("open:recent")->itemCount(), 1);

    std::filesystem::create_directories(base_.path() / "skins" / "odd\nclose");
    // Three skins: the fixture's Amber and Graphite plus the folder named with a line break.
    EXPECT_EQ(built("skinmenu")->itemCount(), 3);

    sources_.modules = {{"x\nclose", 0, "Module\nclose"}};
    // A module whose file and name hold line breaks stays one configure item.
    EXPECT_EQ(rows(*built("_cfg")), (Rows{"Module\nclose|_cfg:x\nclose|"}));
}

TEST_F(BuildMenu, VisualisationMenuFollowsModeAndVisualiserType) {
    const Rows first = {
        "Start plug-in|_vis|S",     "Configure|_cfg|S", "||", "Oscilloscope|_scope|",
        "Spectrum analyzer|_spec|", "Off|_off|",        "||"};
    const Rows fade = {"Fadeout|_scopefade|S", "||", "Half-rate|_halfrate|"};
    const Rows spectrum = {"Reverse frequency|_rx|C", "Reverse amplitude|_ry|",
                           "Spectrum falloff|_specfall|S", "||", "Half-rate|_halfrate|C"};
    const struct Case {
        int mode;
        const char* visType;
        int checked;  // index of the checked mode
        Rows rest;
    } cases[] = {
        {0, "bars", 3, fade},
        {1, "bitmap", 4, fade},
        {1, "bars", 4, spectrum},
        {2, "bars", 5, {"Half-rate|_halfrate|"}},
    };
    // Mode picks the checked entry at index 3 + mode and the tail: fade options for mode 0 or a
    // bitmap visualiser in mode 1, spectrum options for mode 1 with bars, and only Half-rate for
    // mode 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        sources_.vis.mode = c.mode;
        sources_.vis.reverseFreq = 1;
        // Half-rate is on only for the spectrum case, where its C appears; reverseFreq 1 checks
        // Reverse frequency there.
        sources_.vis.halfRate = c.rest == spectrum;
        sources_.visType = c.visType;
        auto menu = built("vismenu");
        Rows expected = first;
        // E.g. mode 1 appends C to row 4, "Spectrum analyzer|_spec|C".
        expected[size_t(c.checked)] += "C";
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        EXPECT_EQ(rows(*menu), expected);
        EXPECT_EQ(menu->helpTopic(), "vis.html");
    }

    auto modules = built("_vis");
    // Off has an empty module name and is split from the modules by a separator.
    EXPECT_EQ(rows(*modules),
              (Rows{"Off|_vis:|", "||", "Scope A|_vis:two.so|", "Bars B|_vis:two.so|"}));
    // Both entries share the command _vis:two.so; tagNumber 1 sets the second apart.
    EXPECT_EQ(modules->list().Item(3)->tagNumber, 1);
    EXPECT_EQ(rows(*built("_cfg")), (Rows{"Scope A|_cfg:two.so|", "Bars B|_cfg:two.so|"}));
    EXPECT_EQ(rows(*built("_scopefade")),
              (Rows{"Slow|_scopefade1|", "Normal|_scopefade2|C", "Fast|_scopefade3|"}));
    EXPECT_EQ(rows(*built("_specfall")),
              (Rows{"Slow|_specfall1|", "Normal|_specfall2|", "Fast|_specfall3|C"}));
}

TEST_F(BuildMenu, ListMenusDrawTheirIcons) {
    const controls::TImageList& icons = itemIcons();
    // Eight icons, each 16 by 16 pixels.
    ASSERT_EQ(icons.images.size(), 8u);
    EXPECT_EQ(icons.size(), QSize(16, 16));
    EXPECT_EQ(icons.overlay.toImage(), icons.images[7].toImage()) << "7 marks missing items";

    // The group, file and favourites menus side by side, for the eye.
    sources_.group = rockGroup;
    sources_.file = songA;
    std::vector<QImage> shots;
    for (const char* name : {"l1menu", "l2menu", "favmenu"}) {
        auto menu = built(name);
        // Each menu is shown at the origin, highlighted on its first item, grabbed, then hidden
        // before the next.
        menu->popup(QPoint(0, 0), "lt");
        menu->list().SetIndex(0);
        shots.push_back(menu->grab().toImage());
        menu->hide();
    }
    int width = 0, height = 0;
    for (const QImage& shot : shots) {
        // 12 pixels of gap follow each shot; the sheet is as tall as the tallest.
        width += shot.width() + 12;
        height = std::max(height, shot.height());
    }
    // Under them, the icon list at three times its size.
    const int iconRow = 3 * 16 + 12;
    // The icon row needs 8 × (48 + 8) = 448 pixels, so the sheet is at least that wide.
    width = std::max(width, 8 * (3 * 16 + 8));
    // Height: the tallest shot, 12 above and 12 below it, then the 60-pixel icon row.
    QImage sheet(width + 12, height + 24 + iconRow, QImage::Format_RGB32);
    sheet.fill(QColor(0x1B, 0x1E, 0x23));
    QPainter painter(&sheet);
    int x = 12;
    for (const QImage& shot : shots) {
        painter.drawImage(x, 12, shot);
        x += shot.width() + 12;
    }
    for (int i = 0; i < 8; ++i)
        painter.drawPixmap(QRect(12 + i * (3 * 16 + 8), height + 24, 48, 48),
                           icons.images[size_t(i)]);
    painter.end();
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The sheet is written to SONVEL_SCREENSHOT_DIR for the eye; the test checks only that the
    // folder and file could be written.
    EXPECT_TRUE(sheet.save(folder + "/menu_lists.png"));
}

}  // namespace
}  // namespace sv::app::test
