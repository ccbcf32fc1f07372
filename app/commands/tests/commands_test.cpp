// The command language: how runCommand finds a command in its table, and what
// the window and playlist commands do to the windows and the session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>

#include "app/commands/command_table.h"
#include "app/core/master_volume.h"
#include "app/core/playlist_state.h"
#include "app/core/quiet_sequencer_view.h"
#include "app/core/session.h"
#include "app/core/stored_settings.h"
#include "app/core/vis_modules.h"
#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::app;
using sv::test::TempDir;

// The fixture implements all four request interfaces itself, so every request a command makes
// lands in its recording fields (asked_, screenshots_, closes_, hidden_), and tests compare those.
class CommandsTest : public ::testing::Test,
                     public WindowRequests,
                     public MenuRequests,
                     public DialogRequests,
                     public DocumentLauncher {
  protected:
    // The per-user folder is set before the program settings are chosen. The session starts with
    // "/stop", so playing is not wanted at first, and start-up is finished before any command
    // runs.
    void SetUp() override {
        setenv("SONVEL_HOME", home_.path().c_str(), 1);
        Session::useProgramSettings();
        session_.createPlaylists(Switches({"/stop"}), view_);
        session_.loadCurrentPlaylist();
        session_.finishStartup();
    }
    // Removes the variable set by hooksOn_ so it does not carry into the next fixture's
    // environment.
    void TearDown() override { unsetenv("SONVEL_TEST_HOOKS"); }

    // Writes a small file in the shared home and returns its full path, for commands that need a
    // file that exists.
    std::string file(const std::string& name) {
        const std::string path = home_.file(name);
        sv::test::writeFile(path, "RIFF");
        return path;
    }

    void closeMainWindow() override { ++closes_; }
    void minimizeMainWindow() override { asked_.push_back("minimize"); }
    void toggleWindowState() override { asked_.push_back("state"); }
    void toggleAlwaysOnTop() override { asked_.push_back("ontop"); }
    // Only the name "good" loads; any other fails with an error text, which lets a test check that
    // a failed skin is not stored.
    bool switchSkin(std::string_view name, std::string& error) override {
        asked_.push_back("skin " + std::string(name));
        if (name == "good") return true;
        error = "no such skin";
        return false;
    }
    bool saveScreenshot(const std::string& path) override {
        screenshots_.push_back(path);
        return true;
    }
    bool saveScreenPicture(const std::string& path) override {
        screenshots_.push_back("screen " + path);
        return true;
    }
    void restoreMainWindow() override { asked_.push_back("restore"); }
    bool mainWindowShowing() const override { return true; }
    void toggleAllHidden() override {
        hidden_ = !hidden_;
        asked_.push_back("hideall");
    }
    bool allHidden() const override { return hidden_; }
    bool alwaysOnTop() const override { return false; }
    bool openToolWindow(std::string_view kind) override {
        asked_.push_back("tool " + std::string(kind));
        return true;
    }
    void openPlaylistEditor(bool current, std::string_view path) override {
        asked_.push_back(std::string(current ? "editor current " : "editor ") + std::string(path));
    }
    void showVolumeIndicator() override { asked_.push_back("volume"); }
    void showMenu(std::string_view name, int32_t origin) override {
        asked_.push_back("menu " + std::string(name) + " " + std::to_string(origin));
    }
    // Answers with the first queued answer and removes it; with nothing queued it behaves as a
    // cancel. The open mode is written only when the command passes somewhere to put it.
    bool chooseFolder(const std::string& title, std::string& folder, int* openMode) override {
        asked_.push_back("folder " + title);
        if (answers_.empty()) return false;
        folder = answers_.front();
        answers_.erase(answers_.begin());
        if (openMode) *openMode = answerMode_;
        return true;
    }
    // Hands over every queued answer at once as the chosen files and empties the queue; nothing
    // queued means cancel.
    bool chooseFiles(const std::string& filter, std::vector<std::string>& files,
                     int* openMode) override {
        asked_.push_back("files " + filter);
        if (answers_.empty()) return false;
        files = answers_;
        answers_.clear();
        if (openMode) *openMode = answerMode_;
        return true;
    }
    void showNotice(const std::string& text, int kind) override {
        asked_.push_back("notice " + std::to_string(kind) + " " + text);
    }
    void showMessage(const std::string& text, int kind) override {
        asked_.push_back("message " + std::to_string(kind) + " " + text);
    }
    bool openFile(const std::string& path) override {
        asked_.push_back("launch " + path);
        return true;
    }
    bool openUrl(const std::string& url) override {
        asked_.push_back("url " + url);
        return true;
    }

    // The test hooks are chosen when the table is built, so before commands_.
    const int hooksOn_ = setenv("SONVEL_TEST_HOOKS", "1", 1);
    // One per-user folder for the process: the configuration store finds its
    // folder once.
    static TempDir& sharedHome() {
        static TempDir home;
        return home;
    }
    // The same folder serves every test, so playlists and stored settings carry over between tests
    // unless a test clears them.
    TempDir& home_ = sharedHome();
    QuietSequencerView view_;
    // Members initialise in declaration order: home_ and view_ exist before session_, and session_
    // before commands_, which holds references to it.
    Session session_{home_.path().string()};
    // The fixture stands in for all four request interfaces. The base directory is the home
    // folder, so document and module lookups look there.
    Commands commands_{CommandContext{session_, *this, *this, *this, *this, home_.path().string()}};
    int closes_ = 0;
    bool hidden_ = false;
    std::vector<std::string> answers_;  // what the next dialog answers
    // The row index every answered dialog writes into its open mode.
    int answerMode_ = 0;
    std::vector<std::string> asked_;
    std::vector<std::string> screenshots_;
};

// Builds a table of its own, so only the five commands below exist and each handler records its
// name and argument.
TEST_F(CommandsTest, WholeTextsAndPrefixesMatchCaseSensitivelyLongestPrefixFirst) {
    CommandTable table;
    std::string ran;
    auto named = [&](std::string name) {
        return [&ran, name](CommandContext&, std::string_view argument, int32_t) {
            ran = name + "(" + std::string(argument) + ")";
            return std::string();
        };
    };
    table.add("play", named("play"));
    table.add("open:fixed", named("whole"));
    table.addWithArgument("open:", named("open"));
    table.addWithArgument("open2:", named("open2"));
    table.addWithArgument("o", named("o"));

    struct Case {
        const char* text;
        const char* ran;  // empty: no command matches
    };
    // "Play" fails on case, and "play2" fails because no whole command matches and no prefix
    // starts it. "opex" matches only "o", leaving "pex", and "open:fixed" prefers the whole
    // command to the "open:" prefix.
    const std::vector<Case> cases = {
        {"play", "play()"},        {"Play", ""},        {"play2", ""},
        {"open:/a", "open(/a)"},   {"open:", "open()"}, {"open:fixed", "whole()"},
        {"open2:/b", "open2(/b)"}, {"opex", "o(pex)"},  {"", ""},
    };
    CommandContext context{session_, *this, *this, *this, *this, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string_view argument;
        const CommandHandler* handler = table.find(c.text, argument);
        // A handler must be found exactly when the case expects something to run.
        ASSERT_EQ(handler != nullptr, *c.ran != '\0');
        if (!handler) continue;
        ran.clear();
        (*handler)(context, argument, 0);
        EXPECT_EQ(ran, c.ran);
    }
}

// Comparing "debug.state" before and after shows that the window commands leave the session's
// description unchanged.
TEST_F(CommandsTest, WindowCommandsAskTheWindowsAndTouchNoState) {
    const std::string before = commands_.runCommand("debug.state", 0);
    EXPECT_EQ(commands_.runCommand("close", 0), "ok");
    EXPECT_EQ(closes_, 1);
    // The prefix "debug.screenshot " ends in a space, so the whole rest, space included, is the
    // file name.
    EXPECT_EQ(commands_.runCommand("debug.screenshot /tmp/x y.png", 0), "ok");
    EXPECT_EQ(screenshots_, std::vector<std::string>{"/tmp/x y.png"});
    // "close now" is not "close": a command without argument never matches a longer text.
    for (const char* unknown : {"exit", "close now", "Close", "mixer"})
        EXPECT_EQ(commands_.runCommand(unknown, 0), "") << unknown << " does nothing";
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(commands_.runCommand("debug.state", 0), before);
}

TEST_F(CommandsTest, TheMainWindowsCommandsAskItAndSkinIsStoredOnlyWhenItLoads) {
    EXPECT_EQ(commands_.runCommand("close", 0), "ok");
    EXPECT_EQ(closes_, 1);
    for (const char* command : {"minimize", "rollup", "ontop"})
        EXPECT_EQ(commands_.runCommand(command, 0), "ok") << command;
    EXPECT_EQ(asked_, (std::vector<std::string>{"minimize", "state", "ontop"}));

    asked_.clear();
    char stored[SV_CONFIG_STRING_SIZE];
    // "skin:good" loads and is stored. "skin:../../x" fails in the fixture, and the stored name
    // stays "good", though both were asked of the windows.
    EXPECT_EQ(commands_.runCommand("skin:good", 0), "ok");
    configString("skin", stored, "");
    EXPECT_STREQ(stored, "good");
    EXPECT_EQ(commands_.runCommand("skin:../../x", 0), "failed");
    configString("skin", stored, "");
    EXPECT_STREQ(stored, "good") << "a skin that failed to load is not stored";
    EXPECT_EQ(asked_, (std::vector<std::string>{"skin good", "skin ../../x"}));
}

TEST_F(CommandsTest, PlayStopAndTogglePlaySetWhetherPlayingIsWanted) {
    ASSERT_FALSE(session_.playWanted()) << "started with /stop";
    struct Step {
        const char* command;
        bool wanted;
    };
    // "play" makes playing wanted, each "toggleplay" flips it, and a second "stop" keeps it
    // unwanted.
    for (const Step& step : {Step{"play", true}, Step{"toggleplay", false},
                             Step{"toggleplay", true}, Step{"stop", false}, Step{"stop", false}}) {
        EXPECT_EQ(commands_.runCommand(step.command, 0), "ok") << step.command;
        EXPECT_EQ(session_.playWanted(), step.wanted) << step.command;
    }
}

TEST_F(CommandsTest, OpenCommandsRunOneOpenBatchWithTheirFlags) {
    const std::string a = file("a.wav"), b = file("b.wav"), c = file("c.wav");
    // For each "line=" in the state text, takes what lies between the next space and the next
    // newline.
    auto lines = [&] {
        std::vector<std::string> names;
        const std::string state = commands_.runCommand("debug.state", 0);
        for (size_t at = state.find("line="); at != std::string::npos;
             at = state.find("line=", at + 1))
            names.push_back(state.substr(state.find(' ', at) + 1,
                                         state.find('\n', at) - state.find(' ', at) - 1));
        return names;
    };
    EXPECT_EQ(commands_.runCommand("open:" + a, 0), "ok");
    EXPECT_EQ(commands_.runCommand("enq:" + b, 0), "ok");
    // The first line has an empty name; the opened files follow in order.
    EXPECT_EQ(lines(), (std::vector<std::string>{"", a, b})) << "a root line, then the files";
    EXPECT_EQ(session_.currentLine(), 1) << "enqueueing without start keeps the selection";
    EXPECT_EQ(commands_.runCommand("repl:" + c, 0), "ok");
    EXPECT_EQ(lines(), (std::vector<std::string>{"", c}));
    // The empty path replies empty, and the playlist keeps its two lines.
    EXPECT_EQ(commands_.runCommand("enq:", 0), "") << "no path, nothing to open";
    EXPECT_EQ(lines().size(), 2u);
}

// Each command's origin is passed to the menus unchanged as a number; tool windows restore the
// main window first.
TEST_F(CommandsTest, EachCommandAsksWhatItNamesWithItsOrigin) {
    const struct Case {
        const char* command;
        int32_t origin;
        std::vector<std::string> asked;
    } cases[] = {
        {"openmenu", 2, {"menu openmenu 2"}},
        {"l1menu", 4, {"menu l1menu 4"}},
        {"favmenu", 0, {"menu favmenu 0"}},
        {"eq", 1, {"restore", "tool eq"}},
        {"about", 0, {"restore", "tool about"}},
        {"help", 0, {"restore", "tool help"}},
        {"newpl", 0, {"editor "}},
        {"editcpl", 0, {"editor current "}},
        {"edit:/m/a b.m3u", 0, {"editor /m/a b.m3u"}},
        {"hideall", 0, {"hideall"}},
        {"show", 0, {"hideall", "restore"}},  // shows what "hideall" hid, then restores
        {"show", 0, {"restore"}},
        {"na", 0, {"message 1 This feature is not yet implemented"}},
        {"minimize", 0, {"minimize"}},
    };
    for (const Case& c : cases) {
        asked_.clear();
        EXPECT_EQ(commands_.runCommand(c.command, c.origin), "ok") << c.command;
        EXPECT_EQ(asked_, c.asked) << c.command;
    }
}

// Trace from off: "loop1" gives on, then off; ":on" twice gives on; ":x" keeps on; ":off" gives
// off; ":x" keeps off; ":ON" keeps off, since matching is case-sensitive.
TEST_F(CommandsTest, SequenceSwitchesToggleSetAndKeepOtherEndings) {
    storeBool("loop1", false);
    const struct Step {
        const char* command;
        bool on;
    } steps[] = {{"loop1", true},   {"loop1", false},     {"loop1:on", true}, {"loop1:on", true},
                 {"loop1:x", true}, {"loop1:off", false}, {"loop1:x", false}, {"loop1:ON", false}};
    for (const Step& step : steps) {
        EXPECT_EQ(commands_.runCommand(step.command, 0), "ok") << step.command;
        EXPECT_EQ(configBool("loop1", 0) != 0, step.on) << step.command;
    }
    EXPECT_EQ(configBool("loop2", 0), 0);
    EXPECT_EQ(commands_.runCommand("shuffle:on", 0), "ok");
    EXPECT_NE(configBool("shuffle", 0), 0);
    EXPECT_EQ(configBool("loop2", 0), 0) << "each switch is its own";
}

// The favourites file as the next start reads it.
std::vector<std::string> favoritesOnDisk(const std::string& file) {
    // Loads the favourites file from disk as a text playlist, to check what is stored rather than
    // what is in memory.
    sv::PlaylistPtr read(createPlaylist(0));
    loadTextPlaylist(read.get(), file);
    std::vector<std::string> names;
    for (int32_t i = 0; i < plGetCount(read.get()); ++i) names.push_back(plGetName(read.get(), i));
    return names;
}

TEST_F(CommandsTest, FavouritesAreAddedByDialogAndDeletedByExactName) {
    const std::string folder = home_.path().string() + "/Music";
    std::filesystem::create_directories(folder);
    const std::string song = file("Song.wav");
    const std::string favorites = session_.files().favorites();
    // The favourites are cleared first, because the shared home keeps them from earlier tests.
    plClear(session_.favorites());

    answers_ = {folder};
    EXPECT_EQ(commands_.runCommand("addfav_dir", 0), "ok");
    answers_ = {song};
    EXPECT_EQ(commands_.runCommand("addfav_file", 0), "ok");
    EXPECT_EQ(favoritesOnDisk(favorites), (std::vector<std::string>{folder, song}));
    // With no answer queued, the dialog cancels and the reply is empty.
    EXPECT_EQ(commands_.runCommand("addfav_file", 0), "") << "a cancelled dialog adds nothing";

    std::string otherCase = song;
    // Lowercases the file name's first letter, so the path differs from the stored one only in
    // case.
    otherCase.replace(otherCase.rfind("Song"), 4, "song");
    commands_.runCommand("delfav:" + otherCase, 0);
    EXPECT_EQ(plGetCount(session_.favorites()), 2) << "letter case counts";
    commands_.runCommand("delfav:" + song, 0);
    EXPECT_EQ(favoritesOnDisk(favorites), (std::vector<std::string>{folder}));
}

// Ten folders are opened one after another, then the sixth one again. The list keeps the eight
// newest, dir9 down to dir2, and the repeat does not move dir5.
TEST_F(CommandsTest, TheRecentListKeepsEightNewestFirstAndNeverMovesAKnownOne) {
    plClear(session_.recent());
    std::vector<std::string> folders;
    for (int i = 0; i < 10; ++i) {
        folders.push_back(home_.path().string() + "/dir" + std::to_string(i));
        std::filesystem::create_directories(folders.back());
        answers_ = {folders.back()};
        // Mode 2 maps to openEnqueue, so each folder is added to the current playlist.
        answerMode_ = 2;  // add to the current playlist
        EXPECT_EQ(commands_.runCommand("opendir", 0), "ok");
    }
    answers_ = {folders[5]};
    EXPECT_EQ(commands_.runCommand("opendir", 0), "ok");
    sv::PlaylistPtr read(createPlaylist(0));
    ASSERT_TRUE(loadBinaryPlaylist(read.get(), session_.files().recent()));
    std::vector<std::string> names;
    for (int32_t i = 0; i < plGetCount(read.get()); ++i) names.push_back(plGetName(read.get(), i));
    EXPECT_EQ(names, (std::vector<std::string>{folders[9], folders[8], folders[7], folders[6],
                                               folders[5], folders[4], folders[3], folders[2]}));
}

TEST_F(CommandsTest, OpenFileOpensEveryChoiceWithTheModeAndRemembersPlaylists) {
    const std::string a = file("a.wav");
    const std::string list = home_.path().string() + "/list.m3u";
    sv::test::writeFile(list, a + "\n");
    plClear(session_.recent());
    commands_.runCommand("open:" + a, 0);
    const int32_t before = plGetCount(session_.currentPlaylist());
    answers_ = {a, list};
    answerMode_ = 2;
    EXPECT_EQ(commands_.runCommand("openfile", 0), "ok");
    EXPECT_GT(plGetCount(session_.currentPlaylist()), before) << "added to the current playlist";
    ASSERT_EQ(plGetCount(session_.recent()), 1) << "only the playlist is remembered";
    EXPECT_EQ(std::string(plGetName(session_.recent(), 0)), list);
}

TEST_F(CommandsTest, VisualisationCommandsChangeTheStoredRecordAndRefuseForeignNames) {
    // Clears the stored record, so the first command starts from the defaults.
    setConfigRec("visData", "", 0);
    commands_.runVisCommand("_specfall2", 0);
    commands_.runVisCommand("_scope", 0);
    commands_.runVisCommand("_halfrate", 0);
    visSettings stored{};
    ASSERT_NE(configRec("visData", &stored, sizeof stored), 0);
    EXPECT_EQ(stored.specFall, 18);
    EXPECT_EQ(stored.mode, 0);
    EXPECT_EQ(stored.halfRate, 1);
    EXPECT_EQ(stored.scopeFade, 16) << "the rest keeps the defaults";

    setConfigString("lastVisC", "");
    asked_.clear();
    // A path that leaves the folder, an absolute path, ".." and a file that is not there must all
    // be refused: nothing remembered, no window request, no module running.
    for (const char* foreign :
         {"vis:../x.so,0", "vis:/tmp/x.so,1", "vis:..,0", "vis:missing.dll,0"})
        commands_.runCommand(foreign, 0);
    commands_.runVisCommand("_vis:../../lib/evil.so", 0);
    commands_.runVisCommand("_cfg:../evil.so", 0);
    char last[SV_CONFIG_STRING_SIZE];
    configString("lastVisC", last, "");
    EXPECT_STREQ(last, "") << "nothing refused is remembered";
    EXPECT_TRUE(asked_.empty()) << "nor does the window move for it";
    EXPECT_FALSE(commands_.visPluginRunning());
}

TEST_F(CommandsTest, VolumeStepsStayWithinTheMixersRangeAndShowTheIndicator) {
    setenv("SONVEL_MIXER", "fake", 1);  // before the mixer first opens
    // Forty steps up reach the mixer's top of 65535. One step down gives 65535 - 2048 and shows
    // the indicator. Forty steps down, 81920 in all, stop at 0.
    for (int i = 0; i < 40; ++i) commands_.runCommand("volup", 0);
    EXPECT_EQ(masterVolume(), 65535);
    asked_.clear();
    EXPECT_EQ(commands_.runCommand("voldown", 0), "ok");
    EXPECT_EQ(masterVolume(), 65535 - 2048);
    EXPECT_EQ(asked_, std::vector<std::string>{"volume"});
    for (int i = 0; i < 40; ++i) commands_.runCommand("voldown", 0);
    EXPECT_EQ(masterVolume(), 0);
}

TEST_F(CommandsTest, AModuleOfBaseVisStartsWithItsFullPathAndStopsAgain) {
    const std::string folder = home_.path().string() + "/vis";
    std::filesystem::create_directories(folder);
    // The test module is copied into the home's vis folder, where the commands look for modules.
    std::filesystem::copy_file(std::string(TEST_VIS_MODULES) + "/two_modules.dll",
                               folder + "/two_modules.dll",
                               std::filesystem::copy_options::overwrite_existing);
    asked_.clear();
    // Module 1 of that file starts and the main window is minimised. The command is stored as
    // "_vis:two_modules.dll" with module number 1.
    EXPECT_EQ(commands_.runCommand("vis:two_modules.dll,1", 0), "ok");
    EXPECT_TRUE(commands_.visPluginRunning());
    EXPECT_EQ(asked_, std::vector<std::string>{"minimize"}) << "room for the module";
    char last[SV_CONFIG_STRING_SIZE];
    configString("lastVisC", last, "");
    EXPECT_STREQ(last, "_vis:two_modules.dll");
    EXPECT_EQ(configInt("lastVisN", 0), 1);

    // The selection joins folder and name into the full path and keeps the module number and the
    // host window value as given.
    const visModuleSelect select = moduleSelection(folder, "two_modules.dll", 1, 77);
    EXPECT_EQ(std::string(select.path), folder + "/two_modules.dll");
    EXPECT_EQ(select.module, 1);
    EXPECT_EQ(select.hostWindow, 77);

    asked_.clear();
    // The first toggle stops the module and restores the window; the second starts the stored last
    // module again; visPluginClosed marks it ended.
    commands_.toggleVisPlugin();
    EXPECT_FALSE(commands_.visPluginRunning());
    EXPECT_EQ(asked_, std::vector<std::string>{"restore"}) << "back after the module";
    commands_.toggleVisPlugin();
    EXPECT_TRUE(commands_.visPluginRunning()) << "the last module again";
    commands_.visPluginClosed();
    EXPECT_FALSE(commands_.visPluginRunning());
}

// Only the doc/en folder exists. The readme opens as a file, the website shortcut opens its URL=
// address, and the absent history gives its notice of kind 2 and an empty reply.
TEST_F(CommandsTest, DocumentsOpenInTheLanguageOrEnglishAndAMissingOneIsNoticed) {
    const std::string docs = home_.path().string() + "/doc/en";
    std::filesystem::create_directories(docs);
    sv::test::writeFile(docs + "/readme.html", "<p>hi</p>");
    sv::test::writeFile(docs + "/website.url", "[InternetShortcut]\nURL=https://example.org/\n");
    asked_.clear();
    EXPECT_EQ(commands_.runCommand("readme", 0), "ok");
    EXPECT_EQ(commands_.runCommand("website", 0), "ok");
    EXPECT_EQ(commands_.runCommand("history", 0), "");
    EXPECT_EQ(asked_, (std::vector<std::string>{"launch " + docs + "/readme.html",
                                                "url https://example.org/",
                                                "notice 2 HISTORY.HTML not found"}));
}

}  // namespace
