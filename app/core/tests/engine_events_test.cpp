// The engine's messages to the main window on the real engine: information
// answers (tagged, for everyone, empty, a missing file's), the favourites'
// reload, disc arrivals and ejects, mixer changes, errors, blocks longer and
// shorter than their messages', and a handler that throws. End-to-end cases
// take the messages off the bus as the program's message bridge does; the
// rest hand the handler a message made here.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/disc_changes.h"
#include "app/core/engine_events.h"
#include "app/core/information_queries.h"
#include "app/core/master_volume.h"
#include "app/core/sequencer.h"
#include "app/core/sequencer_listener.h"
#include "app/core/sequencer_view.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"
#include "platform/drive_table.h"
#include "platform/message_queue.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace sv::app;
using sv::test::TempDir;

// RecordingView keeps what the sequencer and the events ask it to show; chooseDiscOpenFlags notes
// the drive and returns -1, and visualisationClosed throws while failVisualisationClosed is set,
// to exercise error reporting.
class RecordingView : public SequencerView {
  public:
    // A new selection shows its titles; following the current line does not.
    void showTitles(const std::string&, const std::string&) override { ++titlesShown; }
    void setSeekMaximum(int32_t) override {}
    void setSeekEnabled(bool) override {}
    void showStreamTitle(const std::string&) override {}
    void showInformation(const std::string& text) override { information.push_back(text); }
    void showError(const std::string& text) override { errors.push_back(text); }
    int32_t chooseDiscOpenFlags(const std::string& drive) override {
        offers.push_back(drive);
        return -1;
    }
    void visualisationClosed() override {
        if (failVisualisationClosed) throw std::runtime_error("the window is gone");
        ++visualisationsClosed;
    }

    std::vector<std::string> information, errors, offers;
    int visualisationsClosed = 0;
    int titlesShown = 0;
    bool failVisualisationClosed = false;
};

// RecordingListener keeps changed lines in a set, so a line reported twice counts once,
// descriptions as "path=description", mixer blocks as 16-byte copies, and master volumes as text
// with " muted" appended.
class RecordingListener : public SequencerListener {
  public:
    void lineChanged(int32_t line) override { changedLines.insert(line); }
    void totalsChanged() override { ++totals; }
    void descriptionArrived(const std::string& path, const std::string& description,
                            int32_t) override {
        descriptions.push_back(path + "=" + description);
    }
    void mixerChanged(std::span<const uint8_t, 16> block) override {
        mixerBlocks.emplace_back(block.begin(), block.end());
    }
    void masterVolumeChanged(int32_t volume, bool mute) override {
        masterVolumes.push_back(std::to_string(volume) + (mute ? " muted" : ""));
    }

    std::set<int32_t> changedLines;
    int totals = 0;
    std::vector<std::string> descriptions;
    std::vector<std::vector<uint8_t>> mixerBlocks;
    std::vector<std::string> masterVolumes;
};

// One playlist line for fill: level 1 by default, and a non-empty description.
struct Line {
    std::string name;
    int32_t level = 1;
    std::string description = "known";  // known lines are not asked about
    int32_t flags = 0;
};

// bytesOf copies a record into a zeroed buffer of the given size; a larger size leaves zero
// padding or room for junk after the record, a smaller one cuts it, as bytesOf(answer(...), 264)
// keeps only the first 264 bytes.
template <typename Record>
std::vector<uint8_t> bytesOf(const Record& record, size_t size = sizeof(Record)) {
    std::vector<uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), &record, std::min(size, sizeof record));
    return bytes;
}

// The record starts zeroed and each strncpy copies at most its field's size minus one, so the last
// byte of every text field stays a terminator.
fileInfoRec answer(const std::string& name, const std::string& description, int32_t tag,
                   int32_t index, int32_t time = 0, int32_t sizeKB = 0) {
    fileInfoRec record{};
    std::strncpy(record.fileName, name.c_str(), sizeof record.fileName - 1);
    std::strncpy(record.desc, description.c_str(), sizeof record.desc - 1);
    record.playlist = tag;
    record.index = index;
    record.time = time;
    record.sizeKB = sizeKB;
    return record;
}

// The tests pass holdsDisc 0 for an eject and -1 for an arrival.
std::vector<uint8_t> discBlock(char drive, int32_t holdsDisc, const std::string& identity) {
    cdLoadedRec disc{};
    disc.letter = drive;
    disc.holdsDisc = holdsDisc;
    std::strncpy(disc.mediaIdentity, identity.c_str(), sizeof disc.mediaIdentity - 1);
    return bytesOf(disc);
}

// A missing key reads back as the empty default.
std::string storedSetting(const char* key) {
    char text[SV_CONFIG_STRING_SIZE];
    configString(key, text, "");
    return text;
}

// One installation for the whole program: the configuration store binds to
// its folders on first use. The engine runs without plug-ins (the file
// scanner answers from files and the record cache) and with the in-memory
// mixer.
class EngineEventsTest : public ::testing::Test {
  protected:
    // installation_ is created once for the suite and deleted in TearDownTestSuite; the variables
    // point home, configuration, the audio sink and the mixer at test values before setConfigMode
    // runs.
    static void SetUpTestSuite() {
        installation_ = new TempDir;
        fs::create_directories(installation_->file("home"));
        setenv("SONVEL_HOME", installation_->file("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", installation_->file("config").c_str(), 1);
        setenv("SVDSP_SINK", "null", 1);
        setenv("SONVEL_MIXER", "fake", 1);
        setConfigMode("Sonvel", 1);
    }
    static void TearDownTestSuite() {
        delete installation_;
        installation_ = nullptr;
    }

    // events_ is built last because it refers to the sequencer, the view, the favourites playlist
    // and the favourites path.
    void SetUp() override {
        initPlugins();
        host_ = sv::registerWindowTarget();
        sequencer_ = std::make_unique<Sequencer>(host_, view_);
        sequencer_->addListener(&listener_);
        favoritesFile_ = dir_.file("favorite.m3u");
        events_ =
            std::make_unique<EngineEvents>(*sequencer_, view_, favorites_.get(), favoritesFile_);
    }

    // TearDown undoes SetUp in reverse: events_ goes before the sequencer it refers to, the
    // listener is removed before the sequencer is destroyed, and leftover messages are drained
    // before the target is unregistered.
    void TearDown() override {
        sequencer_->closeAll();
        events_.reset();
        sequencer_->removeListener(&listener_);
        sequencer_.reset();
        freePlugins();
        // Each drained message is released by finishMsg inside takeMessage, so no block outlives
        // the target.
        while (takeMessage()) {
        }
        sv::unregisterWindowTarget(host_);
    }

    // The next message of the main window's target, copied and released as
    // the message bridge does.
    std::optional<EngineMessage> takeMessage(std::chrono::milliseconds wait = 0ms) {
        sv::Message taken;
        // With the default 0 ms wait, an empty queue gives nullopt instead of blocking.
        if (!sv::takeTargetMessage(host_, taken, wait)) return std::nullopt;
        // The taken message is rebuilt as a bus message so getMsgPrmN and finishMsg can read and
        // release it.
        SvMessage bus{taken.message, taken.wParam, taken.lParam, taken.target, taken.time};
        EngineMessage copy{taken.message, taken.wParam, {}};
        // A non-zero lParam points at a block whose size _mgetsize reports; getMsgPrmN copies that
        // many bytes, so the returned message owns its block after finishMsg releases the
        // original.
        if (taken.lParam != 0) {
            copy.block.resize(
                static_cast<size_t>(_mgetsize(reinterpret_cast<void*>(taken.lParam))));
            getMsgPrmN(&bus, copy.block.data(), static_cast<int32_t>(copy.block.size()));
        }
        finishMsg(&bus);
        return copy;
    }

    // Hands the target's messages to the handlers until `done` holds.
    bool deliverUntil(const std::function<bool()>& done) {
        // Waits of 100 ms let done be checked between messages, and the loop gives up after ten
        // seconds with false.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (auto message = takeMessage(100ms)) events_->handle(*message);
        }
        return true;
    }

    // The message is built here, and the events must claim it as one of the main window's.
    void handle(uint32_t number, std::vector<uint8_t> block = {}, uintptr_t sender = 0) {
        EXPECT_TRUE(events_->handle(EngineMessage{number, sender, std::move(block)}));
    }

    void fill(Playlist pl, const std::vector<Line>& lines) {
        // The playlist is cleared first, then each line is appended with its level, flags, name
        // and description and an empty third text.
        plClear(pl);
        for (const Line& line : lines) {
            PlLine record{};
            record.level = line.level;
            record.flags = line.flags;
            plAddLine(pl, &record, line.name.c_str(), line.description.c_str(), "");
        }
    }

    void fillCurrent(const std::vector<Line>& lines) {
        fill(sequencer_->playlist(), lines);
        // refreshPlaylist makes the sequencer take up the lines just written.
        sequencer_->refreshPlaylist();
    }

    std::vector<std::string> currentNames() const {
        std::vector<std::string> names;
        Playlist pl = sequencer_->playlist();
        for (int32_t i = 0; i < plGetCount(pl); ++i) names.emplace_back(plGetName(pl, i));
        return names;
    }

    // dir_, view_, listener_ and favorites_ are declared before sequencer_ and events_, so they
    // are destroyed after them.
    static TempDir* installation_;
    TempDir dir_;
    uint32_t host_ = 0;
    RecordingView view_;
    RecordingListener listener_;
    sv::PlaylistPtr favorites_{createPlaylist(0)};
    std::string favoritesFile_;
    std::unique_ptr<Sequencer> sequencer_;
    std::unique_ptr<EngineEvents> events_;
};

TempDir* EngineEventsTest::installation_ = nullptr;

// The root line at level 0, both a branch and a playlist, that the current playlist starts with in
// these tests.
const Line kRoot{"", 0, "<New playlist>", flBranch | flPlaylist};

// ---- Information answers -------------------------------------------------

TEST_F(EngineEventsTest, AChangedDescriptionReachesEveryLineOfTheFileAndTheFavourites) {
    const std::string a = dir_.file("a.wav");
    const std::string b = dir_.file("b.wav");
    // a holds 3000 bytes, which the test expects as sizeKB 3.
    std::ofstream(a) << std::string(3000, 'x');
    std::ofstream(b) << "b";
    std::string upperA = a;
    upperA.replace(upperA.size() - 5, 5, "A.WAV");  // the same name without case
    fillCurrent({kRoot,
                 {a},
                 {b},
                 {dir_.file("list.m3u"), 1, "list", flBranch | flPlaylist},
                 {upperA, 2},
                 {a, 2}});
    // The favourites hold b first, so only favourite 1 should change.
    fill(favorites_.get(), {{b, 0}, {a, 0}});
    sequencer_->selectFile(1, kForward);
    // The filter lets the RE_File_Info broadcast caused by setDesc reach this target; it is
    // removed once the description has arrived.
    addBroadcastFilter(host_, RE_File_Info);

    setDesc(a.c_str(), "Song A");  // the engine asks everyone to refresh the file
    ASSERT_TRUE(deliverUntil([&] { return !listener_.descriptions.empty(); }));
    delBroadcastFilter(host_, RE_File_Info);

    Playlist pl = sequencer_->playlist();
    for (int32_t line : {1, 4, 5}) {
        SCOPED_TRACE(line);
        EXPECT_STREQ(plGetDesc(pl, line), "Song A");
        EXPECT_EQ(plGetRec(pl, line)->sizeKB, 3);
    }
    EXPECT_STREQ(plGetDesc(pl, 2), "known");
    EXPECT_EQ(listener_.changedLines, (std::set<int32_t>{1, 4, 5}));
    EXPECT_STREQ(plGetDesc(favorites_.get(), 1), "Song A");
    EXPECT_STREQ(plGetDesc(favorites_.get(), 0), "known");
    // descriptionArrived is told once for the answer, not once per matching line.
    EXPECT_EQ(listener_.descriptions, std::vector<std::string>{a + "=Song A"});
    EXPECT_EQ(sequencer_->fileTitle(), "Song A");
}

TEST_F(EngineEventsTest, OnlyTheFrontEndsOwnTagsNameALine) {
    struct Case {
        const char* what;
        int32_t tag, index;
        std::set<int32_t> currentLines;
        std::set<int32_t> favoriteLines;
    };
    const std::vector<Case> cases = {
        {"the current playlist's line", kCurrentPlaylistQueryTag, 3, {3}, {}},
        {"a favourite", kFavoritesQueryTag, 1, {}, {1}},
        {"a line that holds another file now", kCurrentPlaylistQueryTag, 2, {}, {}},
        {"a foreign tag", 7, 1, {1, 3}, {1}},
        {"the engine's own tag", -1, -1, {1, 3}, {1}},
        {"an index past the playlist", kCurrentPlaylistQueryTag, 99, {1, 3}, {1}},
        {"an index past the favourites", kFavoritesQueryTag, 5, {1, 3}, {1}},
        {"a negative index", kCurrentPlaylistQueryTag, -7, {1, 3}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both playlists are refilled each case so an earlier case's "Song" cannot linger.
        fillCurrent({kRoot, {"/m/a.wav"}, {"/m/b.wav"}, {"/M/a.WAV"}});
        fill(favorites_.get(), {{"/m/b.wav", 0}, {"/m/a.wav", 0}});
        listener_.changedLines.clear();

        handle(RE_File_Info, bytesOf(answer("/m/a.wav", "Song", c.tag, c.index, 1000, 9)));

        std::set<int32_t> current, favorites;
        for (int32_t i = 0; i < plGetCount(sequencer_->playlist()); ++i)
            if (std::string(plGetDesc(sequencer_->playlist(), i)) == "Song") current.insert(i);
        for (int32_t i = 0; i < plGetCount(favorites_.get()); ++i)
            if (std::string(plGetDesc(favorites_.get(), i)) == "Song") favorites.insert(i);
        EXPECT_EQ(current, c.currentLines);
        EXPECT_EQ(favorites, c.favoriteLines);
        EXPECT_EQ(listener_.changedLines, c.currentLines);
    }
}

TEST_F(EngineEventsTest, AnswersStoreWhatTheyKnowAndTitlesFollowDescriptions) {
    fillCurrent(
        {kRoot, {"/m/list.m3u", 1, "The list", flBranch | flPlaylist}, {"/m/a.wav", 2, "Keep"}});
    Playlist pl = sequencer_->playlist();
    plSetInfo(pl, 2, "title=Keep");
    plGetRec(pl, 2)->time = 5000;
    plGetRec(pl, 2)->sizeKB = 100;
    sequencer_->selectFile(2, kForward);
    const std::string groupTitle = sequencer_->groupTitle();
    const std::string fileTitle = sequencer_->fileTitle();

    // Nothing but a time and a size: the texts and the titles stay.
    handle(RE_File_Info, bytesOf(answer("/m/a.wav", "", kCurrentPlaylistQueryTag, 2, 7000, 200)));
    EXPECT_STREQ(plGetDesc(pl, 2), "Keep");
    EXPECT_STREQ(plGetInfo(pl, 2), "title=Keep");
    EXPECT_EQ(plGetRec(pl, 2)->time, 7000);
    EXPECT_EQ(plGetRec(pl, 2)->sizeKB, 200);
    EXPECT_EQ(sequencer_->groupTitle(), groupTitle);
    EXPECT_EQ(sequencer_->fileTitle(), fileTitle);

    // The file went missing: its size -1 and its unknown time are not stored.
    handle(RE_File_Info, bytesOf(answer("/m/a.wav", "", kCurrentPlaylistQueryTag, 2, 0, -1)));
    EXPECT_EQ(plGetRec(pl, 2)->sizeKB, 200);
    EXPECT_EQ(plGetRec(pl, 2)->time, 7000);

    // Descriptions reach the titles when the file or its group is named.
    handle(RE_File_Info, bytesOf(answer("/M/A.wav", "New", -1, -1)));
    EXPECT_EQ(sequencer_->fileTitle(), "New");
    handle(RE_File_Info, bytesOf(answer("/m/LIST.m3u", "Renamed", -1, -1)));
    EXPECT_EQ(sequencer_->groupTitle(), "Renamed");
    EXPECT_STREQ(plGetDesc(pl, 1), "Renamed");
}

TEST_F(EngineEventsTest, AQueriedPlaylistAsksOnlyForUnknownLinesAndEndsWithItsTotals) {
    const std::string song = dir_.file("song.wav");
    std::ofstream(song) << std::string(2048, 'x');
    const std::string missing = dir_.file("missing.wav");
    // fill without refreshPlaylist; song and missing have empty descriptions and are queried,
    // while known.wav keeps "known" and is skipped. song holds 2048 bytes, expected as sizeKB 2.
    fill(sequencer_->playlist(), {kRoot, {song, 1, ""}, {missing, 1, ""}, {"/m/known.wav"}});

    // The answers are posted to host_ under the current-playlist tag, and the loop delivers them
    // until totalsChanged fires after the last one.
    queryPlaylistInfo(sequencer_->playlist(), host_, kCurrentPlaylistQueryTag);
    ASSERT_TRUE(deliverUntil([&] { return listener_.totals > 0; }));

    Playlist pl = sequencer_->playlist();
    // Without tags, the description is the file name without folder or extension.
    EXPECT_STREQ(plGetDesc(pl, 1), "song");
    EXPECT_EQ(plGetRec(pl, 1)->sizeKB, 2);
    EXPECT_STREQ(plGetDesc(pl, 2), "missing");
    EXPECT_EQ(plGetRec(pl, 2)->sizeKB, 0) << "a missing file's -1 is not a size";
    // The root's sizeKB adds the known sizes: 2 from song, nothing for missing's -1 and 0 for
    // known.wav.
    EXPECT_EQ(plGetRec(pl, 0)->sizeKB, 2) << "the totals count what is known";
    // Only the two queried lines produce descriptions, in playlist order.
    EXPECT_EQ(listener_.descriptions,
              (std::vector<std::string>{song + "=song", missing + "=missing"}));
}

// ---- Blocks of any length --------------------------------------------------

TEST_F(EngineEventsTest, BlocksLongerOrShorterThanTheirMessagesAreCutOrZeroFilled) {
    fillCurrent({kRoot, {"/m/a.wav"}, {"/m/b.wav"}});
    Playlist pl = sequencer_->playlist();

    // An answer whose description fills its field, then junk past the record,
    // through the bus as a plug-in would post it.
    fileInfoRec full = answer("/m/a.wav", "", 7, 0);
    std::memset(full.desc, 'd', sizeof full.desc);
    std::vector<uint8_t> longer = bytesOf(full, sizeof full + 900);
    std::memset(longer.data() + sizeof full, 'j', 900);
    // Sent through the bus, so the block's full length, junk included, comes out of _mgetsize in
    // takeMessage.
    pluginMsg(host_, RE_File_Info, longer.data(), static_cast<int32_t>(longer.size()));
    // A short one: the name and the start of the description.
    std::vector<uint8_t> shorter = bytesOf(answer("/m/b.wav", "Bee", 7, 0), 264);
    pluginMsg(host_, RE_File_Info, shorter.data(), static_cast<int32_t>(shorter.size()));
    ASSERT_TRUE(deliverUntil([&] { return listener_.descriptions.size() == 2; }));
    // The description is cut at its field's 256 bytes; the junk after the record is ignored.
    EXPECT_EQ(std::string(plGetDesc(pl, 1)), std::string(256, 'd'));
    EXPECT_STREQ(plGetDesc(pl, 2), "Bee");
    EXPECT_EQ(plGetRec(pl, 2)->time, 0);

    // RE_Error: texts that fill their fields, junk after them; and a stub.
    std::vector<uint8_t> error(700, 'j');
    std::memset(error.data() + 4, 'T', 256);
    std::memset(error.data() + 260, 'M', 256);
    handle(RE_Error, error);
    // Eight bytes: four leading zeros and "Oops" with no terminator and no message, giving
    // "Oops:\n".
    handle(RE_Error, {0, 0, 0, 0, 'O', 'o', 'p', 's'});
    ASSERT_EQ(view_.errors.size(), 2u);
    EXPECT_EQ(view_.errors[0], std::string(256, 'T') + ":\n" + std::string(256, 'M'));
    EXPECT_EQ(view_.errors[1], "Oops:\n");

    // BC_CD_Loaded: an identity without its terminator is read to its field's end.
    std::vector<uint8_t> disc = discBlock('D', 0, "");
    std::memset(disc.data() + 5, 'A', 16);
    disc.insert(disc.end(), 20, 'B');
    handle(BC_CD_Loaded, disc);
    EXPECT_EQ(storedSetting("CDID_D"), std::string(16, 'A'));
    // Two bytes: the letter E and one more; with no identity, CDID_E reads back empty.
    handle(BC_CD_Loaded, {'E', 0xff});  // a stub: no identity, nothing else to read
    EXPECT_EQ(storedSetting("CDID_E"), "");

    // BC_Pl_Change: a path that fills its field names no file.
    handle(BC_Pl_Change, std::vector<uint8_t>(400, 'p'));

    // BC_Mixer_Change and IN_RE_Status: the missing values read as 0.
    handle(BC_Mixer_Change, {1, 0, 0, 0, 2, 0});
    ASSERT_EQ(listener_.mixerBlocks.size(), 1u);
    EXPECT_EQ(listener_.mixerBlocks[0],
              (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Short or all-0xff blocks from sender 12345; the test only requires that both are claimed.
    handle(IN_RE_Status, {5}, 12345);
    handle(IN_RE_Open_Ok, std::vector<uint8_t>(64, 0xff), 12345);
}

// ---- The favourites' file ------------------------------------------------------

TEST_F(EngineEventsTest, TheFavouritesFollowTheirFileWhenItChanges) {
    fillCurrent({kRoot});
    const std::string song = dir_.file("fav.wav");
    std::ofstream(song) << "x";
    sv::PlaylistPtr written{createPlaylist(0)};
    fill(written.get(), {{song, 0, ""}});
    // The filter lets the broadcast from plSave reach this target, and the favourites are reloaded
    // from their file.
    addBroadcastFilter(host_, BC_Pl_Change);
    ASSERT_EQ(plSave(written.get(), favoritesFile_.c_str(), 0), 0);  // tells everyone
    ASSERT_TRUE(deliverUntil([&] { return plGetCount(favorites_.get()) == 1; }));
    delBroadcastFilter(host_, BC_Pl_Change);
    EXPECT_STREQ(plGetName(favorites_.get(), 0), song.c_str());

    // The reload asks about the new line; its answer is the favourite's own.
    ASSERT_TRUE(deliverUntil([&] { return !listener_.descriptions.empty(); }));
    EXPECT_STREQ(plGetDesc(favorites_.get(), 0), "fav");

    // Another file, or the favourites' name cut short, loads nothing.
    fill(favorites_.get(), {});
    // Eight bytes, "/tmp" padded with zeros, name another file; the cut name drops the path's last
    // byte and has no terminator. Neither loads, so the emptied favourites stay empty.
    handle(BC_Pl_Change, bytesOf(std::array<char, 8>{'/', 't', 'm', 'p'}));
    std::string cut = favoritesFile_.substr(0, favoritesFile_.size() - 1);
    handle(BC_Pl_Change, std::vector<uint8_t>(cut.begin(), cut.end()));
    EXPECT_EQ(plGetCount(favorites_.get()), 0);
}

// ---- Discs ------------------------------------------------------------------------

TEST_F(EngineEventsTest, AnEjectedDiscTakesItsLinesAndTheCurrentLineStaysWhereItCan) {
    // The disc root is a CD branch at level 1; track lines use either letter case, and ejecting D
    // is expected to remove both.
    const Line disc{"D:\\", 1, "disc", flBranch | flCD};
    const Line track1{"D:\\track01.cda", 2};
    const Line a{"/m/a.wav"}, b{"/m/b.wav"};
    const Line track2{"d:\\track02.cda"};
    struct Case {
        const char* what;
        std::vector<Line> lines;
        char drive;
        int32_t current;
        std::vector<std::string> left;
        int32_t currentAfter;  // and the file it holds
        std::string fileAfter;
    };
    const std::vector<Case> cases = {
        {"before and after the current line",
         {kRoot, disc, track1, a, b, track2},
         'D',
         3,
         {"", "/m/a.wav", "/m/b.wav"},
         1,
         "/m/a.wav"},
        {"after the current line",
         {kRoot, a, b, track2},
         'd',
         2,
         {"", "/m/a.wav", "/m/b.wav"},
         2,
         "/m/b.wav"},
        {"the current line itself: the first file follows",
         {kRoot, disc, track1, a, b},
         'D',
         2,
         {"", "/m/a.wav", "/m/b.wav"},
         1,
         "/m/a.wav"},
        {"another drive's disc",
         {kRoot, disc, track1, a},
         'E',
         3,
         {"", "D:\\", "D:\\track01.cda", "/m/a.wav"},
         3,
         "/m/a.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillCurrent(c.lines);
        sequencer_->selectFile(c.current, kForward);

        handle(BC_CD_Loaded, discBlock(c.drive, 0, ""));

        EXPECT_EQ(currentNames(), c.left);
        EXPECT_EQ(sequencer_->curFileN(), c.currentAfter);
        EXPECT_EQ(sequencer_->curFile(), c.fileAfter);
        // No line is left marked after the eject.
        EXPECT_EQ(plFindMark(sequencer_->playlist(), 1), -1) << "marks are cleared";
    }
}

TEST_F(EngineEventsTest, AnEjectedLineBeforeThePlayingOneLeavesTheSongPlaying) {
    fillCurrent({kRoot, {"d:\\track01.cda"}, {"/m/a.wav"}, {"/m/b.wav"}});
    sequencer_->selectFile(3, kForward);
    const uint32_t opening = sequencer_->openingHandle();
    const bool deferred = sequencer_->openDeferred();
    view_.titlesShown = 0;

    handle(BC_CD_Loaded, discBlock('D', 0, ""));

    EXPECT_EQ(currentNames(), (std::vector<std::string>{"", "/m/a.wav", "/m/b.wav"}));
    EXPECT_EQ(sequencer_->curFileN(), 2);
    EXPECT_EQ(sequencer_->curFile(), "/m/b.wav");
    EXPECT_EQ(view_.titlesShown, 0) << "no new selection";
    // The same opening handle and deferred state show that b was not reopened.
    EXPECT_EQ(sequencer_->openingHandle(), opening);
    EXPECT_EQ(sequencer_->openDeferred(), deferred);
}

TEST_F(EngineEventsTest, AnArrivedDiscIsOfferedWhenItsFilesAskForIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool offered;
    };
    // An offer comes from the program's own autorun.inf section, in any letter case, with a
    // non-zero AutoOpen in decimal or hexadecimal, or from a cd.m3u or playlist.m3u file in any
    // case; AutoOpen 0 alone, a non-number, another section, a folder of that name or no files
    // give none.
    const std::vector<Case> cases = {
        {"AutoOpen in hexadecimal", {{"autorun.inf", "[Sonvel]\r\nAutoOpen=0x1\r\n"}}, true},
        {"any letter case", {{"AUTORUN.INF", "[sonvel]\nautoopen = 2\n"}}, true},
        {"AutoOpen 0", {{"autorun.inf", "[Sonvel]\nAutoOpen=0\n"}}, false},
        {"AutoOpen no number", {{"autorun.inf", "[Sonvel]\nAutoOpen=yes\n"}}, false},
        {"AutoOpen elsewhere", {{"autorun.inf", "[autorun]\nAutoOpen=1\n"}}, false},
        {"a cdAutoOpen playlist", {{"CD.M3U", "a.mp3\n"}}, true},
        {"AutoOpen 0 and a playlist",
         {{"autorun.inf", "[Sonvel]\nAutoOpen=0\n"}, {"playlist.m3u", ""}},
         true},
        {"a folder of that name", {{"cd.m3u/x", ""}}, false},
        {"no files (an audio disc)", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir disc;
        for (const auto& [name, text] : c.files) {
            fs::create_directories(fs::path(disc.file(name)).parent_path());
            std::ofstream(disc.file(name)) << text;
        }
        // The finder replaces the mount lookup with the case's folder and checks that it is asked
        // about drive E.
        events_->setDiscFolderFinder([&](char drive) {
            EXPECT_EQ(drive, 'E');
            return disc.path().string();
        });
        view_.offers.clear();

        // holdsDisc -1 marks an arrival; the identity is stored as CDID_E whether or not an offer
        // follows.
        handle(BC_CD_Loaded, discBlock('E', -1, "1234abcd"));

        EXPECT_EQ(storedSetting("CDID_E"), "1234abcd");
        EXPECT_EQ(view_.offers,
                  c.offered ? std::vector<std::string>{"E:"} : std::vector<std::string>{});
    }
    // A drive whose disc shows no files offers nothing.
    events_->setDiscFolderFinder([](char) { return std::string(); });
    view_.offers.clear();
    handle(BC_CD_Loaded, discBlock('E', -1, "1"));
    EXPECT_TRUE(view_.offers.empty());
}

TEST(DiscChanges, ADrivesDiscShowsAsFilesOnlyWhereItsDeviceIsMounted) {
    // A mount of this machine stands in for a mounted data track.
    std::ifstream table("/proc/self/mounts");
    std::string source, mountPoint, line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string thisSource, thisPoint;
        fields >> thisSource >> thisPoint;
        // The last /dev/ mount is kept; a mount point with a backslash is skipped because
        // /proc/self/mounts writes spaces and other special characters as backslash escapes.
        if (thisSource.rfind("/dev/", 0) == 0 && thisPoint.find('\\') == std::string::npos) {
            source = thisSource;
            mountPoint = thisPoint;
        }
    }
    if (source.empty()) GTEST_SKIP() << "no mounted device";
    // D is bound to that device and E to a cue image, whose final true marks it as one.
    sv::setCdDrives({{'D', source, "", 0, false}, {'E', "/tmp/disc.cue", "", 0, true}});
    // The drive letter matches in either case.
    EXPECT_EQ(mountedDataTrack('d'), mountPoint);
    EXPECT_EQ(mountedDataTrack('E'), "") << "an image is never mounted";
    EXPECT_EQ(mountedDataTrack('F'), "") << "no such drive";
    // Clears the drive table for later tests.
    sv::setCdDrives({});
}

// ---- Mixer, visualisation, scan, errors ----------------------------------------------

TEST_F(EngineEventsTest, MasterVolumeAndMuteChangesAreToldOnce) {
    ASSERT_EQ(openMixer(), 0);
    const int32_t volume = masterVolumeControl();
    const int32_t mute = masterMuteControl();
    ASSERT_GE(volume, 0);
    ASSERT_GE(mute, 0);
    // Seeding 20000 unmuted means the first block below repeats what is known and is not reported.
    events_->setKnownMasterVolume(20000, false);
    const auto block = [](int32_t control, int32_t value, int32_t muted) {
        // Four int32 fields: control, value, a zero and the muted flag, where -1 means muted.
        const int32_t fields[4] = {control, value, 0, muted};
        return bytesOf(fields);
    };
    handle(BC_Mixer_Change, block(volume, 20000, 0));  // what is known already
    handle(BC_Mixer_Change, block(volume, 30000, 0));
    handle(BC_Mixer_Change, block(volume, 30000, 0));
    handle(BC_Mixer_Change, block(mute, 65535, -1));
    handle(BC_Mixer_Change, block(mute, 65535, -1));
    // Both control ids are non-negative, so their sum plus 100 matches neither.
    handle(BC_Mixer_Change, block(volume + mute + 100, 1, 0));  // another control
    EXPECT_EQ(listener_.mixerBlocks.size(), 6u) << "every block reaches the mixer window";
    // Only real changes are told: 30000 once, then the mute once, with the earlier volume; repeats
    // and the seeded value are not.
    EXPECT_EQ(listener_.masterVolumes, (std::vector<std::string>{"30000", "30000 muted"}));
    closeMixer();
}

TEST_F(EngineEventsTest, AThrowingHandlerIsReportedAndTheNextMessageHandled) {
    sv::test::DebugCapture debug;
    view_.failVisualisationClosed = true;
    // handle is still expected to claim the message even though the view throws.
    handle(VIS_RE_Plugin_Closed);
    EXPECT_TRUE(debug.contains("VIS_RE_Plugin_Closed: std::runtime_error [the window is gone]"));

    view_.failVisualisationClosed = false;
    handle(VIS_RE_Plugin_Closed);
    EXPECT_EQ(view_.visualisationsClosed, 1);
    // A number that is none of the main window's is not claimed, so handle returns false.
    EXPECT_FALSE(events_->handle(EngineMessage{7777, 0, {}})) << "none of the main window's";
}

}  // namespace
