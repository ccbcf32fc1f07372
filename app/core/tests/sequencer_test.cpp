// Play sequencing on the real engine of the test's installation: the sndfile
// decoder on WAV files made here, a test decoder installed twice (tdec-*.tdec files that fail to
// open, once or always), the fast WAV sink, and the engine's replies pumped from a window target
// into the engine events as the main window's loop does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/engine_events.h"
#include "app/core/sequencer.h"
#include "app/core/sequencer_view.h"
#include "app/core/switches.h"
#include "decoders/tests/fixtures.h"
#include "engine/engine.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "svdsp/svdsp.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::app;
using namespace std::chrono_literals;

// Keeps everything the sequencer shows, so tests can compare titles, seek state and messages.
// Information and error texts go to one list.
class RecordingView : public SequencerView {
  public:
    void showTitles(const std::string& group, const std::string& file) override {
        groupTitle = group;
        fileTitle = file;
    }
    void setSeekMaximum(int32_t ms) override { seekMaximum = ms; }
    void setSeekEnabled(bool enabled) override { seekEnabled = enabled; }
    void showStreamTitle(const std::string& title) override { streamTitles.push_back(title); }
    void showInformation(const std::string& text) override { boxes.push_back(text); }
    void showError(const std::string& text) override { boxes.push_back(text); }
    // Answers every disc question with -1.
    int32_t chooseDiscOpenFlags(const std::string&) override { return -1; }

    std::string groupTitle, fileTitle;
    int32_t seekMaximum = -1;
    bool seekEnabled = false;
    std::vector<std::string> streamTitles;
    std::vector<std::string> boxes;
};

// What later windows hear, as one line of text per notification.
class RecordingListener : public SequencerListener {
  public:
    void currentLineChanged(int32_t line, int32_t group) override {
        heard.push_back("current " + std::to_string(line) + " " + std::to_string(group));
    }
    void playlistRefreshed() override { heard.push_back("refreshed"); }
    void beforeNewPlaylist() override { heard.push_back("new list"); }
    void streamOpened(int32_t flags, int32_t, int32_t, const std::string& file) override {
        // Only the name after the last '/' is kept. Without a '/', rfind gives npos and npos+1
        // wraps to 0, so the whole name stays.
        heard.push_back("opened " + std::to_string(flags) + " " + file.substr(file.rfind('/') + 1));
    }
    std::vector<std::string> heard;
};

class SequencerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The installation's plug-ins; the settings and the per-user
        // folder are the test's own.
        // The engine takes its folders once a process: one home for all.
        static const sv::test::TempDir home;
        sv::setDebugLogPath("");
        setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        setenv("SONVEL_HOME", home.file("home").c_str(), 1);
        setConfigMode("Sonvel", 1);
        // Clears repeat, shuffle and crossfade so each test starts in plain order whatever an
        // earlier test left.
        for (const char* key : {"loop1", "loop2", "shuffle", "crossfade"}) setConfigBool(key, 0);
        // Each test's output goes to its own WAV file, written at the sink's fast rate.
        setenv("SVDSP_SINK", ("wav:" + dir.file("out.wav") + ",fast=20").c_str(), 1);
        // Frees any output an earlier test left before the plug-ins load again.
        outFree();
        initPlugins();
        window = sv::registerWindowTarget();
        sequencer = std::make_unique<Sequencer>(window, view);
        sequencer->addListener(&listener);
        favorites.reset(createPlaylist(0));
        // EngineEvents holds a reference to *sequencer, so it must be created after it and, in
        // TearDown, destroyed before it.
        events = std::make_unique<EngineEvents>(*sequencer, view, favorites.get(),
                                                dir.file("favorite.m3u"));
    }

    void TearDown() override {
        // Streams are closed while the plug-ins that opened them are still loaded.
        sequencer->closeAll();
        freePlugins();
        events.reset();
        sequencer.reset();
        outFree();
        sv::unregisterWindowTarget(window);
        unsetenv("SVDSP_SINK");
    }

    // A WAV file of `ms` milliseconds in the output's format.
    std::string wav(const std::string& name, int ms = 400) {
        const std::string path = dir.file(name);
        // A tone at 44100 Hz, two channels, 16 bits, lasting ms/1000 seconds: 400 ms gives 0.4 s.
        sv::test::writeWav(path, sv::test::tone(44100, 2, 16, ms / 1000.0));
        return path;
    }
    // A file only the test decoder claims (by its name).
    std::string text(const std::string& name) {
        const std::string path = dir.file(name);
        std::ofstream(path) << "not audio";
        return path;
    }

    // Hands the window's messages to the engine events until `done` holds.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            pumpOne(20ms);
        }
        return true;
    }
    // Every message arriving within `span`.
    void pumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) pumpOne(10ms);
    }
    // Returns false when no message came within `wait`.
    bool pumpOne(std::chrono::milliseconds wait) {
        sv::Message message;
        if (!sv::takeTargetMessage(window, message, wait)) return false;
        EngineMessage copy{message.message, message.wParam, {}};
        // lParam, when set, is a block of _mgetsize bytes. It is copied into the message and freed
        // here, so the pump owns each block it takes.
        if (auto* block = reinterpret_cast<uint8_t*>(message.lParam)) {
            copy.block.assign(block, block + _mgetsize(block));
            _mfree(block);
        }
        // Counts scan requests, which the failing-open tests bound.
        if (message.message == CMD_Scan) ++scans;
        events->handle(copy);
        return true;
    }

    void addLine(int32_t level, int32_t flags, const std::string& name) {
        PlLine line{};
        line.level = level;
        line.flags = flags;
        // Adds a bare line of the given level and flags, with empty extra texts.
        plAddLine(sequencer->playlist(), &line, name.c_str(), "", "");
    }

    sv::test::TempDir dir;
    RecordingView view;
    RecordingListener listener;
    sv::TargetId window = 0;
    std::unique_ptr<Sequencer> sequencer;
    sv::PlaylistPtr favorites;
    std::unique_ptr<EngineEvents> events;
    int scans = 0;
};

// A group line: a branch that is a folder.
constexpr int32_t kGroup = flBranch | flFolder;

// ---- The walk: nextIndex, selectFile, groups ---------------------------------

TEST_F(SequencerTest, NextIndexWrapsAndKeepsToTheGroupWhenRepeatingIt) {
    // 0 root, 1 a, 2 [G], 3 b, 4 c, 5 [H], 6 d (level 3), 7 e, 8 [K], 9 f
    sequencer->newEmptyPlaylist();
    addLine(1, 0, "/a.wav");
    addLine(1, kGroup, "/G");
    addLine(2, 0, "/b.wav");
    addLine(2, 0, "/c.wav");
    addLine(2, kGroup, "/G/H");
    addLine(3, 0, "/d.wav");
    addLine(2, 0, "/e.wav");
    addLine(1, kGroup, "/K");
    addLine(2, 0, "/f.wav");
    sequencer->refreshPlaylist();
    struct Case {
        int32_t current;
        bool repeatGroup;
        int direction;
        int32_t expected;
    };
    // From none, forward gives 1 and backward wraps to 9; group lines are skipped (1 gives 3).
    // When repeating the group, only G's own files 3, 4 and 7 count, because d sits in H: 4 gives
    // 7, 7 wraps to 3, and 3 backward gives 7. A file alone in its group, such as 6 or 9, gives
    // itself.
    const std::vector<Case> cases = {
        {-1, false, kForward, 1}, {-1, false, kBackward, 9}, {1, false, kForward, 3},
        {9, false, kForward, 1},  {1, false, kBackward, 9},  {4, false, kForward, 6},
        {4, true, kForward, 7},   {7, true, kForward, 3},    {3, true, kBackward, 7},
        {6, true, kForward, 6},   {9, true, kForward, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.current << " group " << c.repeatGroup
                                          << " direction " << c.direction);
        // "loop1" is the repeat-group switch; -1 turns it on.
        setConfigBool("loop1", c.repeatGroup ? -1 : 0);
        sequencer->selectFile(c.current, kForward);
        EXPECT_EQ(sequencer->nextIndex(c.direction), c.expected);
    }
    setConfigBool("loop1", 0);

    // Shuffle visits every file once a cycle, the same cycle until the lines
    // change.
    setConfigBool("shuffle", -1);
    sequencer->selectFile(1, kForward);
    std::vector<int32_t> cycle;
    // Twelve steps cover two cycles of the six files.
    for (int step = 0; step < 12; ++step) {
        cycle.push_back(sequencer->curFileN());
        sequencer->nextFile(kForward);
    }
    EXPECT_EQ(std::set<int32_t>(cycle.begin(), cycle.begin() + 6),
              (std::set<int32_t>{1, 3, 4, 6, 7, 9}));
    // The second cycle repeats the first in the same order.
    EXPECT_TRUE(std::equal(cycle.begin(), cycle.begin() + 6, cycle.begin() + 6));
    setConfigBool("shuffle", 0);
}

TEST_F(SequencerTest, SelectionWrapsFromATrailingGroupAndStepsByGroups) {
    // 0 root, 1 [G], 2 a, 3 b, 4 [H], 5 c, 6 d, 7 [empty group]
    sequencer->newEmptyPlaylist();
    addLine(1, kGroup, "/G");
    addLine(2, 0, "/G/a.wav");
    addLine(2, 0, "/G/b.wav");
    addLine(1, kGroup, "/H");
    addLine(2, 0, "/H/c.wav");
    addLine(2, 0, "/H/d.wav");
    addLine(1, kGroup, "/E");
    sequencer->refreshPlaylist();

    sequencer->selectFile(7, kForward);
    EXPECT_EQ(sequencer->curFileN(), 2) << "a trailing group wraps to the first file";
    EXPECT_EQ(sequencer->curGroupN(), 1);
    EXPECT_EQ(view.fileTitle, "a");
    sequencer->selectFile(4, kBackward);
    EXPECT_EQ(sequencer->curFileN(), 3) << "backward from a group: the file before it";

    sequencer->selectFile(5, kForward);
    sequencer->nextGroup(kBackward);
    EXPECT_EQ(sequencer->curFileN(), 3) << "prevpl from a group's first file";
    sequencer->nextGroup(kForward);
    EXPECT_EQ(sequencer->curFileN(), 5) << "nextpl";
    // An out-of-range index clears both the selection and the shown title.
    sequencer->selectFile(99, kForward);
    EXPECT_EQ(sequencer->curFileN(), -1) << "an index outside the list selects nothing";
    EXPECT_EQ(view.fileTitle, "");
}

// ---- Opening paths -------------------------------------------------------------

TEST_F(SequencerTest, OpenFlagsDecideBetweenNewAddedAndFoundLines) {
    const std::string a = wav("a.wav"), b = wav("b.wav"), c = wav("c.wav");
    // Flags 0 make a new list. The listener hears, in order, the new list, the refresh, the
    // cleared selection and the first file.
    sequencer->openList({a, b}, 0);
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"new list", "refreshed", "current -1 -1", "current 1 0"}));
    EXPECT_EQ(sequencer->lineCount(), 3);
    // The root line of a new list is marked as a playlist branch. The two files make three lines.
    EXPECT_EQ(plGetRec(sequencer->playlist(), 0)->flags, flS3U | flBranch | flPlaylist);
    EXPECT_EQ(sequencer->curFileN(), 1) << "a new list selects its first file";
    EXPECT_TRUE(sequencer->openDeferred()) << "stopped: only deferred";

    sequencer->openPath(c, openEnqueue);
    EXPECT_EQ(sequencer->lineCount(), 4);
    EXPECT_EQ(sequencer->curFileN(), 1) << "enqueue alone keeps the selection";

    // The trailing '/' does not stop b from being found, so the list stays at four lines. b is
    // selected, and openStart asks for play.
    sequencer->openPath(std::string(b) + "/", openEnqueue | openStart | openFind);
    EXPECT_EQ(sequencer->lineCount(), 4) << "found, not added again";
    EXPECT_EQ(sequencer->curFileN(), 2);
    EXPECT_TRUE(sequencer->playWanted()) << "add and play plays";
    sequencer->stop();

    listener.heard.clear();
    sequencer->openPath(a, openReplace);
    EXPECT_EQ(listener.heard.front(), "refreshed") << "a replaced list is nobody's copy";
    EXPECT_EQ(sequencer->lineCount(), 2);
    EXPECT_TRUE(view.boxes.empty());
    std::filesystem::create_directories(dir.file("empty"));
    // A folder without playable files leaves only the root line, selects nothing and shows one
    // message.
    sequencer->openPath(dir.file("empty"), 0);
    EXPECT_EQ(sequencer->lineCount(), 1);
    EXPECT_EQ(sequencer->curFileN(), -1);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0], "Items you selected contain no playable files");
}

// ---- Playing ---------------------------------------------------------------------

TEST_F(SequencerTest, PlayCommandsDriveTheOpenStream) {
    // Long enough not to end meanwhile on a busy machine (the sink runs at
    // twenty times real time).
    sequencer->openList({wav("a.wav", 30000)}, 0);
    // While stopped, the open of the selected file is only marked as deferred; no handle is
    // requested.
    EXPECT_TRUE(sequencer->openDeferred());
    EXPECT_EQ(sequencer->openingHandle(), 0u) << "nothing opens while stopped";
    sequencer->play();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->positionMs() > 0; }));
    EXPECT_EQ(view.streamTitles.back(), "a");
    // The listener receives the opened stream's flags and file name.
    EXPECT_EQ(listener.heard.back(), "opened 128 a.wav");
    EXPECT_TRUE(view.seekEnabled);
    EXPECT_EQ(sequencer->lengthMs(), 30000);

    // stop2 rewinds to 0 but keeps the stream open, so play2 resumes on the same handle.
    sequencer->stop2();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->positionMs() == 0; }));
    const uint32_t stream = sequencer->playHandle();
    EXPECT_NE(stream, 0u) << "stopped, still open";
    sequencer->play2();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->positionMs() > 0; }));
    EXPECT_EQ(sequencer->playHandle(), stream) << "the same stream plays again";

    // Seeks from other programs may name any number of seconds.
    sequencer->tick();
    // The seconds are multiplied in 64 bits, so INT32_MAX seconds does not overflow. The seek
    // still reaches the view with the stream's 30000 ms as maximum.
    sequencer->seekBy(int64_t{INT32_MAX} * 1000);
    EXPECT_TRUE(sequencer->seeking());
    EXPECT_EQ(view.seekMaximum, 30000);
    sequencer->seekBy(-int64_t{INT32_MAX} * 1000);
    EXPECT_TRUE(pumpUntil([&] { return !sequencer->seeking(); }));
}

// Deleting the playing line, then forgetting it before the refresh, clears the selection without
// closing the stream, whose position keeps growing on the same handle.
TEST_F(SequencerTest, ARemovedCurrentLineIsForgottenWhileItsStreamPlaysOn) {
    sequencer->openList({wav("a.wav", 30000), wav("b.wav", 200)}, 0);
    sequencer->play();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->positionMs() > 0; }));
    const uint32_t stream = sequencer->playHandle();
    plDelRange(sequencer->playlist(), sequencer->curFileN(), 1);
    sequencer->forgetCurrentLine();
    sequencer->refreshPlaylist();
    EXPECT_EQ(sequencer->curFileN(), -1);
    EXPECT_EQ(sequencer->curGroupN(), -1);
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), "current -1 -1"),
              listener.heard.end());
    const int32_t position = sequencer->positionMs();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->positionMs() > position; }));
    EXPECT_EQ(sequencer->playHandle(), stream);
}

TEST_F(SequencerTest, AOneFileListPlaysOnAndRepeatFileReopensTheLine) {
    setConfigBool("loop2", -1);
    sequencer->openList({wav("a.wav", 200), wav("b.wav", 200)}, 0);
    sequencer->play();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->streamsOpened() >= 3; }));
    EXPECT_EQ(sequencer->curFileN(), 1) << "repeat file stays on its line";
    setConfigBool("loop2", 0);
    ASSERT_TRUE(pumpUntil([&] { return sequencer->curFileN() == 2; }));
}

TEST_F(SequencerTest, RepliesOfInstancesLeftBehindChangeNothing) {
    const std::string a = wav("a.wav", 3000), b = wav("b.wav", 3000), c = wav("c.wav", 3000);
    sequencer->openList({a, b, c}, 0);
    sequencer->play();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->playHandle() != 0; }));
    const uint32_t first = sequencer->playHandle();

    // A selection replaced before its open was answered: the late answer
    // is closed, the newer one proceeds.
    sequencer->selectFile(2, kForward);
    const uint32_t superseded = sequencer->openingHandle();
    sequencer->selectFile(3, kForward);
    ASSERT_NE(superseded, 0u);
    ASSERT_TRUE(pumpUntil([&] { return sequencer->playFileN() == 3; }));
    EXPECT_NE(sequencer->playHandle(), superseded);

    // The end of a stream that was left (fading out) is no end of the current.
    sequencer->endOfFile(first);
    sequencer->endOfFile(superseded);
    EXPECT_EQ(sequencer->curFileN(), 3);

    // Selecting while stopped: a pending open is closed, and its late
    // answer is not filed under the new selection.
    sequencer->selectFile(1, kForward);
    const uint32_t pending = sequencer->openingHandle();
    ASSERT_NE(pending, 0u);
    sequencer->stop();
    // Selecting while stopped closes the pending open, so nothing is waiting afterwards.
    sequencer->selectFile(2, kForward);
    EXPECT_EQ(sequencer->openingHandle(), 0u);
    pumpFor(500ms);
    EXPECT_NE(sequencer->playHandle(), pending);
    EXPECT_EQ(sequencer->playFileN(), sequencer->playHandle() ? 3 : -1);
    EXPECT_TRUE(sequencer->openDeferred());
}

TEST_F(SequencerTest, TheSecondPlayerPlaysSilentlyWhenTheFirstFails) {
    // The test decoder claims this name and fails its first open. The second attempt plays without
    // a scan request or a message box.
    const std::string file = text("tdec-failonce.tdec");
    sequencer->openList({file}, 0);
    sequencer->play();
    const uint32_t first = sequencer->openingHandle();
    ASSERT_TRUE(pumpUntil([&] { return sequencer->playHandle() != 0; }));
    EXPECT_NE(sequencer->playHandle(), first);
    EXPECT_EQ(scans, 0);
    EXPECT_TRUE(view.boxes.empty());
}

TEST_F(SequencerTest, AListWhereNothingOpensStopsAfterAPass) {
    // Two files the test decoder never opens, plus a missing WAV.
    sequencer->openList(
        {text("tdec-noopen1.tdec"), text("tdec-noopen2.tdec"), dir.file("gone.wav")}, 0);
    sequencer->play();
    ASSERT_TRUE(pumpUntil([&] { return !sequencer->playWanted(); }, 20s));
    pumpFor(300ms);
    // At most one scan per line in the pass; none arrive after play is given up.
    EXPECT_LE(scans, 3) << "no more scan requests after the pass";
    EXPECT_TRUE(sequencer->openDeferred());
    EXPECT_EQ(sequencer->openingHandle(), 0u);
    // A new play request starts another pass.
    sequencer->play();  // another pass on request
    EXPECT_TRUE(sequencer->playWanted());
}

}  // namespace
