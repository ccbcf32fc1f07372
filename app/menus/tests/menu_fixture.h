// One fixture for the menus built from commands: a real session in its own
// per-user folder with a current playlist of nested groups (hidden and
// missing lines among them), favourites, a recent list, an installation
// folder with two skins, two modules of one visualisation library and two CD
// drives in the drive table.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/quiet_sequencer_view.h"
#include "app/core/session.h"
#include "app/menus/menu_builder.h"
#include "app/menus/session_menu_sources.h"
#include "app/menus/tests/menu_test_app.h"
#include "platform/drive_table.h"
#include "tests/support/temp_dir.h"

namespace sv::app::test {

// One per-user folder for the process: the configuration store finds its
// folder once.
inline sv::test::TempDir& sharedHome() {
    static sv::test::TempDir home;
    return home;
}

// The session's answers, with what only a main window knows set by the test.
class TestSources : public SessionMenuSources {
  public:
    using SessionMenuSources::SessionMenuSources;
    int32_t currentGroup() const override { return group; }
    int32_t currentFile() const override { return file; }
    std::string skinVisType() const override { return visType; }
    bool consoleOpen() const override { return console; }
    bool alwaysOnTop() const override { return onTop; }
    visSettings visualiser() const override { return vis; }
    std::vector<VisModule> visModules() const override { return modules; }

    int32_t group = -1, file = -1;
    std::string visType = "bars";
    bool console = false, onTop = false;
    visSettings vis{};
    std::vector<VisModule> modules;
};

// Line indexes of the fixture's current playlist.
enum FixtureLine : int32_t {
    rockGroup = 0,  // folder, 1:02:03, 3 files, 2048 KB
    songA = 1,      // "Song A", 3:05, MPEG format, 500 KB
    liveGroup = 2,  // folder without description, 1 file
    songB = 3,      // in Live
    hiddenSong = 4,
    goneSong = 5,     // missing, size -1
    emptyGroup = 6,   // a group without files
    secretGroup = 7,  // hidden group
    topSong = 8,      // a file at the top level
};

class MenuFixture : public testing::Test {
  protected:
    MenuFixture() {
        ensureMenuApplication();
        setenv("SONVEL_HOME", home_.path().c_str(), 1);
        Session::useProgramSettings();
        session_.createPlaylists(Switches({"/stop"}), view_);
        session_.loadCurrentPlaylist();
        fillCurrentPlaylist();
        const Playlist favourites = session_.favorites();
        plClear(favourites);
        addLine(favourites, 0, flFolder, "/m/Rock", "Rock");
        addLine(favourites, 0, flHidden, "/m/hidden.mp3", "Hidden");
        addLine(favourites, 0, flPlaylist, "/m/Jazz.m3u", "Jazz");
        const Playlist recent = session_.recent();
        plClear(recent);
        addLine(recent, 0, flFolder, "/m/Rock", "Rock");
        addLine(recent, 0, flPlaylist, "/m/Jazz.m3u", "Jazz");
        namespace fs = std::filesystem;
        fs::create_directories(base_.path() / "skins" / "Graphite");
        fs::create_directories(base_.path() / "skins" / "Amber");
        sources_.modules = {{"two.so", 0, "Scope A"}, {"two.so", 1, "Bars B"}};
        sources_.vis.mode = 0;
        sources_.vis.scopeFade = 16;
        sources_.vis.specFall = 24;
        CdDrive second, first;
        second.letter = 'E';
        second.device = "/cd/second.cue";
        first.letter = 'D';
        first.device = "/cd/first.cue";
        setCdDrives({second, first});
        setConfigString("skin", "graphite");
    }
    ~MenuFixture() override { setCdDrives({}); }

    static void addLine(Playlist playlist, int32_t level, int32_t flags, const char* name,
                        const char* desc, int32_t time = 0, int32_t files = 0, int32_t sizeKB = 0,
                        const char* info = "") {
        PlLine line{flags, level, time, files, sizeKB, 0, 0};
        plAddLine(playlist, &line, name, desc, info);
    }

    void fillCurrentPlaylist() {
        const Playlist current = session_.currentPlaylist();
        plClear(current);
        addLine(current, 0, flBranch | flFolder, "/m/Rock", "Rock", 3723000, 3, 2048);
        addLine(current, 1, 0, "/m/Rock/a.mp3", "Song A", 185000, 0, 500,
                "title=Song A\nformat=MPEG 1 Layer 3\n");
        addLine(current, 1, flBranch | flFolder, "/m/Rock/Live", "", 0, 1, 0);
        addLine(current, 2, 0, "/m/Rock/Live/b.mp3", "Song B");
        addLine(current, 1, flHidden, "/m/Rock/hidden.mp3", "Hidden");
        addLine(current, 1, flMissing, "/m/Rock/gone.mp3", "Gone", 0, 0, -1);
        addLine(current, 0, flBranch | flFolder, "/m/Empty", "Empty");
        addLine(current, 0, flBranch | flFolder | flHidden, "/m/Secret", "Secret");
        addLine(current, 0, 0, "/m/top.mp3", "");
    }

    // The items as "caption|command|marks": S opens a submenu, H offers one,
    // C checked, O overlay, then the icon when it has one.
    static std::vector<std::string> rows(TSMenu& menu) {
        std::vector<std::string> rows;
        for (int i = 0; i < menu.itemCount(); ++i) {
            const controls::TItemRec& item = *menu.list().Item(i);
            std::string marks;
            if (item.isSubmenu) marks += 'S';
            if (item.hasSubmenu) marks += 'H';
            if (item.checked) marks += 'C';
            if (item.overlay) marks += 'O';
            if (item.imageIndex >= 0) marks += std::to_string(item.imageIndex);
            rows.push_back(item.caption.toStdString() + "|" + item.command.toStdString() + "|" +
                           marks);
        }
        return rows;
    }

    // A fresh menu filled with `name`; the test owns it.
    std::unique_ptr<TSMenu> built(const QString& name) {
        auto menu = std::make_unique<TSMenu>();
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(builder_.buildMenu(name, *menu)) << name.toStdString();
        return menu;
    }

    sv::test::TempDir& home_ = sharedHome();
    sv::test::TempDir base_;
    QuietSequencerView view_;
    Session session_{home_.path().string()};
    TestSources sources_{session_, base_.path().string()};
    MenuBuilder builder_{sources_};
};

}  // namespace sv::app::test
