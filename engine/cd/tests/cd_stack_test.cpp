// The CD stack on images the tests make: tables of contents, the disc id
// against published ids and against libdiscid, track audio sample by sample
// through both readers, the drive table and the monitor's announcements.
#include <discid/discid.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/cd/internal.h"
#include "engine/engine.h"
#include "engine/plugin_api.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "platform/drive_table.h"
#include "platform/message_queue.h"
#include "tests/support/cd_image.h"
#include "tests/support/engine_installation.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_messages.h"

namespace sv::test {
namespace {

using namespace std::chrono_literals;
using engine::cd::TableOfContents;
using engine::cd::TrackReader;

// Builds a table in which every track is audio, so discId and mediaIdentity see only positions.
// Starts and lead-out are absolute frame addresses at 75 frames a second, so 150 is the usual
// two-second gap before track one.
TableOfContents tocOf(std::vector<int32_t> starts, int32_t leadOut) {
    TableOfContents toc;
    toc.audioTracks.assign(starts.size(), true);
    toc.trackStarts = std::move(starts);
    toc.leadOut = leadOut;
    return toc;
}

// ---- Disc id and media identity: pure functions of the table of contents ----

TEST(DiscId, EqualsThePublishedIdsOfRealDiscs) {
    struct Disc {
        const char* what;
        std::vector<int32_t> starts;
        int32_t leadOut;
        uint32_t id;
    };
    // Worked check for the first disc under the freedb rule: the start seconds 150/75 = 2 and
    // 13500/75 = 180 have digit sums 2 and 9, and 11 is 0x0B. The playing time 22500/75 − 2 = 298
    // seconds is 0x012A, and two tracks give 0x02, which makes 0x0B012A02.
    const Disc discs[] = {
        {"two tracks at 0:02 and 3:00, lead-out 5:00", {150, 13500}, 22500, 0x0B012A02},
        {"22 tracks (libdiscid's own test disc)",
         {150,    9700,   25887,  39297,  53795,  63735,  77517,  94877,  107270, 123552, 135522,
          148422, 161197, 174790, 192022, 205545, 218010, 228700, 239590, 255470, 266932, 288750},
         303602,
         0x370fce16},
        {"11 tracks (libcddb's test disc, 3826 seconds)",
         {150, 28615, 51027, 75835, 102620, 121460, 148977, 175697, 204322, 231082, 268002},
         3826 * 75,
         0x920ef00b},
        {"10 audio tracks of an enhanced CD",
         {150, 12767, 40487, 63225, 93410, 118115, 151865, 184340, 215260, 247455},
         270335,
         0x890e120a},
    };
    for (const Disc& disc : discs)
        EXPECT_EQ(engine::cd::discId(tocOf(disc.starts, disc.leadOut)), disc.id) << disc.what;
    // An empty table gives zero rather than an id computed from no tracks.
    EXPECT_EQ(engine::cd::discId(TableOfContents{}), 0u);
}

TEST(DiscId, EqualsLibdiscidsFreedbIdOnRandomDiscs) {
    // A fixed seed makes the same 400 discs come up on every run, so a failing disc can be
    // reproduced.
    std::mt19937 random(2023);
    // One libdiscid handle serves every disc, because each discid_put call replaces what the
    // handle holds.
    DiscId* reference = discid_new();
    for (int disc = 0; disc < 400; ++disc) {
        const int count = std::uniform_int_distribution<int>(1, 99)(random);
        // Up to 79 minutes; tracks of at least two seconds.
        std::uniform_int_distribution<int32_t> length(150, 355000 / count);
        std::vector<int32_t> starts{150 + std::uniform_int_distribution<int32_t>(0, 2000)(random)};
        while (int(starts.size()) < count) starts.push_back(starts.back() + length(random));
        const int32_t leadOut = starts.back() + length(random);

        // This is libdiscid's layout: index 0 holds the lead-out and 1..count hold the track
        // starts. One hundred entries fit the 99-track maximum that count can reach.
        int offsets[100] = {leadOut};
        std::copy(starts.begin(), starts.end(), offsets + 1);
        ASSERT_TRUE(discid_put(reference, 1, count, offsets)) << discid_get_error_msg(reference);
        // libdiscid gives the freedb id as hexadecimal text. strtoul with base 16 turns it back
        // into the number that discId returns.
        const uint32_t expected =
            uint32_t(std::strtoul(discid_get_freedb_id(reference), nullptr, 16));
        ASSERT_EQ(engine::cd::discId(tocOf(starts, leadOut)), expected)
            << count << " tracks, lead-out " << leadOut;
    }
    discid_free(reference);
}

TEST(MediaIdentity, ShortLowerCaseHexStableAndDistinct) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> length(1, 20000);
    // Random tables can repeat, so they are collected by value. The count of distinct identities
    // must equal the count of distinct tables: no two tables may share an identity.
    std::set<std::vector<int32_t>> discs;  // track starts, then the lead-out
    std::set<std::string> identities;
    for (int disc = 0; disc < 500; ++disc) {
        std::vector<int32_t> starts{150};
        const int count = std::uniform_int_distribution<int>(1, 30)(random);
        while (int(starts.size()) < count) starts.push_back(starts.back() + length(random));
        const TableOfContents toc = tocOf(starts, starts.back() + length(random));
        const std::string identity = engine::cd::mediaIdentity(toc);
        ASSERT_FALSE(identity.empty());
        // At most 15 characters, which matches the identity field of the broadcast block, whose
        // index 15 must hold the terminator.
        ASSERT_LE(identity.size(), 15u);
        ASSERT_EQ(identity.find_first_not_of("0123456789abcdef"), std::string::npos) << identity;
        // A leading zero is refused, so the identity is the plain hex form of a number.
        ASSERT_NE(identity[0], '0') << identity;
        // Asking again for the same table must give the same text, so the identity depends on the
        // table alone.
        ASSERT_EQ(engine::cd::mediaIdentity(toc), identity);
        // The lead-out is appended only after the identity is taken, so the set key covers both
        // the starts and the lead-out, as the identity does.
        starts.push_back(toc.leadOut);
        discs.insert(starts);
        identities.insert(identity);
    }
    EXPECT_EQ(identities.size(), discs.size());
    // Only the lead-out differs: still another disc.
    EXPECT_NE(engine::cd::mediaIdentity(tocOf({150, 9000}, 20000)),
              engine::cd::mediaIdentity(tocOf({150, 9000}, 20001)));
    // An empty table gives an empty identity, the same value an empty drive reports below.
    EXPECT_EQ(engine::cd::mediaIdentity(TableOfContents{}), "");
}

// ---- Reading images -------------------------------------------------------------------------

class CdImages : public ::testing::Test {
  protected:
    // The debug log goes to a file in the test's own directory. TearDown clears the setting so it
    // does not outlast the fixture.
    void SetUp() override { sv::setDebugLogPath(dir.file("debug.log")); }
    void TearDown() override { sv::setDebugLogPath(""); }

    CdImage threeTracks() {
        // Sectors of 300, 451 and 250 give starts at 150, 450 (150+300) and 901 (450+451), and a
        // lead-out at 1151 (901+250). The next test checks exactly these numbers.
        return makeCdImage(dir.path().string(), "three", {{300}, {451}, {250}});
    }

    TempDir dir;
};

TEST_F(CdImages, TableOfContentsHasAbsolutePositionsAndAudioFlags) {
    const CdImage image = threeTracks();
    // The false flag makes the third track a data track, so the audio flags read back must show
    // the difference.
    const CdImage mixed = makeCdImage(dir.path().string(), "mixed", {{200}, {300}, {400, false}});
    for (const CdImage& made : {image, mixed}) {
        // The cue sheet and the bare bin file must each give the same table on their own.
        for (const std::string& source : {made.cue, made.bin}) {
            const auto toc = engine::cd::readTableOfContents(source);
            ASSERT_TRUE(toc) << source;
            EXPECT_EQ(toc->trackStarts, made.trackStarts) << source;
            EXPECT_EQ(toc->audioTracks, made.audioTracks) << source;
            EXPECT_EQ(toc->leadOut, made.leadOut) << source;
        }
    }
    EXPECT_EQ(image.trackStarts, (std::vector<int32_t>{150, 450, 901}));
    EXPECT_EQ(image.leadOut, 1151);
}

TEST_F(CdImages, UnreadableSourcesGiveNothing) {
    // Holds bytes that are not text and times out of range, so parsing fails partway through
    // rather than at the start.
    writeFile(dir.file("garbage.cue"), "TRACK \x01\x02 AUDIO\nINDEX 99:99:99\n\xff\xfe");
    writeFile(dir.file("garbage.toc"), "CD_DA\nTRACK AUDIO\nFILE \"nowhere.bin\" 0 99:99:99\n{{{");
    writeFile(dir.file("garbage.bin"), std::string(1000, '\x5a'));
    writeFile(dir.file("lonely.cue"),
              "FILE \"missing.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    writeFile(dir.file("empty.cue"), "");
    writeFile(dir.file("plain.wav"), "RIFF");
    // libcdio's own log handler would end the process on the first of these.
    for (const char* name : {"missing.cue", "garbage.cue", "garbage.toc", "garbage.bin",
                             "lonely.cue", "empty.cue", "plain.wav", ""}) {
        const std::string source = *name ? dir.file(name) : std::string();
        EXPECT_FALSE(engine::cd::readTableOfContents(source)) << name;
        // On a readable image, the range 150..300 would be audio, so any refusal here comes only
        // from the source.
        EXPECT_FALSE(engine::cd::TrackAudio::open(source, 150, 300)) << name;
    }
}

// Every sample of a range of track `track` from sample frame `from`.
void expectTrackSamples(const std::vector<int16_t>& got, int track, int64_t from,
                        const char* what) {
    // Samples are interleaved in pairs: i/2 is the frame counted from `from` and i%2 is the
    // channel. The check stops at the first mismatch, so a broken range reports one failure
    // instead of thousands.
    for (size_t i = 0; i < got.size(); ++i) {
        const int64_t frame = from + int64_t(i / 2);
        if (got[i] != cdImageSample(track, frame, int(i % 2))) {
            ADD_FAILURE() << what << ": track " << track << " frame " << frame << " channel "
                          << i % 2 << " is " << got[i];
            return;
        }
    }
}

TEST_F(CdImages, TrackAudioGivesTheTracksSamplesThroughBothReaders) {
    const CdImage image = threeTracks();
    // Both readers must give the generated samples exactly, so the same checks run for each.
    for (TrackReader reader : {TrackReader::Direct, TrackReader::Paranoia}) {
        const char* what = reader == TrackReader::Direct ? "direct" : "paranoia";
        // The second track: 451 sectors, read in odd pieces across sector edges.
        auto audio = engine::cd::openTrackAudio(image.cue, image.trackStarts[1],
                                                image.trackStarts[2], reader);
        ASSERT_TRUE(audio) << what;
        // 44100 frames a second over 75 sectors a second gives 588 frames per sector, so 451
        // sectors hold 265188 frames.
        const int64_t length = 451 * 588;
        ASSERT_EQ(audio->lengthSamples(), length);
        std::vector<int16_t> all;
        // 1001 frames is not a multiple of 588, so successive reads start and end in the middle of
        // sectors.
        std::vector<int16_t> piece(2 * 1001);
        // read counts stereo frames, not samples, which is why twice `got` samples are kept. A
        // return of 0 ends the loop.
        for (size_t got; (got = audio->read(piece.data(), 1001)) > 0;)
            all.insert(all.end(), piece.begin(), piece.begin() + std::ptrdiff_t(2 * got));
        ASSERT_EQ(int64_t(all.size()), 2 * length) << what << ": stops at the track's end";
        expectTrackSamples(all, 1, 0, what);
        // Once the end is reached, further reads keep returning 0.
        EXPECT_EQ(audio->read(piece.data(), 1001), 0u) << what;

        // Seeks to sample frames inside a sector, backwards and forwards.
        for (int64_t to : {int64_t{12345}, int64_t{7}, length - 100, int64_t{588 * 200}}) {
            audio->seek(to);
            std::vector<int16_t> some(2 * 700);
            const size_t got = audio->read(some.data(), 700);
            // Expect 700 frames unless fewer remain, for example 100 after seeking to length −
            // 100.
            ASSERT_EQ(int64_t(got), std::min<int64_t>(700, length - to)) << what << " at " << to;
            some.resize(2 * got);
            expectTrackSamples(some, 1, to, what);
        }
        // A seek beyond the end clamps to the end, so nothing is left to read.
        audio->seek(length + 5000);
        EXPECT_EQ(audio->read(piece.data(), 10), 0u) << what << ": a seek past the end clamps";
        // A negative position clamps to frame 0, so the next frame read is the track's first.
        audio->seek(-3);
        ASSERT_EQ(audio->read(piece.data(), 1), 1u);
        EXPECT_EQ(piece[0], cdImageSample(1, 0, 0)) << what << ": a seek before the start clamps";
    }
    // TrackAudio::open reads the last track of an image straight from it.
    auto last = engine::cd::TrackAudio::open(image.cue, image.trackStarts[2], image.leadOut);
    ASSERT_TRUE(last);
    std::vector<int16_t> tail(2 * 588);
    // Frame 249·588 starts the last of the track's 250 sectors, so exactly 588 frames remain and
    // the next read returns 0.
    last->seek(249 * 588);
    ASSERT_EQ(last->read(tail.data(), 588), 588u);
    expectTrackSamples(tail, 2, 249 * 588, "last track");
    EXPECT_EQ(last->read(tail.data(), 588), 0u);
}

TEST_F(CdImages, TrackAudioRefusesRangesThatAreNotAudio) {
    // The audio track starts at 150, the data track at 350, and the lead-out is 650.
    const CdImage image = makeCdImage(dir.path().string(), "mixed", {{200}, {300, false}});
    struct Range {
        int32_t first, end;
        const char* what;
    };
    // Each range overlaps the data track, lies outside the tracks, or is empty or backwards.
    for (const Range& range :
         {Range{350, 650, "the data track"}, Range{150, 400, "into the data track"},
          Range{100, 300, "before the first track"},
          Range{150, image.leadOut + 1, "past the lead-out"}, Range{300, 300, "empty"},
          Range{300, 200, "backwards"}})
        EXPECT_FALSE(engine::cd::TrackAudio::open(image.cue, range.first, range.end)) << range.what;
    // The whole audio track opens, so the refusals above come from the ranges and not from the
    // image.
    EXPECT_TRUE(engine::cd::TrackAudio::open(image.cue, 150, 350));
}

// ---- The drive table and the monitor --------------------------------------------------------

class CdDrives : public CdImages {
  protected:
    void SetUp() override {
        // The engine installation comes first, and the base SetUp then points the debug log at
        // this test's file.
        makeEngineInstallation(dir);
        CdImages::SetUp();  // after the installation: the debug log goes to a file
        // The machine's own drives come first.
        firstImageLetter = char('D' + engine::cd::systemCdDevices().size());
    }
    void TearDown() override {
        // The drive table is emptied, so the next test starts with no drives.
        sv::setCdDrives({});
        unsetenv("XDG_CONFIG_HOME");
        CdImages::TearDown();
    }

    char firstImageLetter = 'D';
};

TEST_F(CdDrives, TheTableListsConfiguredImagesWithTheirDiscs) {
    const CdImage image = threeTracks();
    // The second path does not exist, yet it still takes a letter as an empty drive.
    setConfigString("cdImages", (image.cue + "| " + dir.file("absent.cue")).c_str());
    engine::cd::buildDriveTable();

    const auto present = sv::cdDrive(firstImageLetter);
    ASSERT_TRUE(present);
    EXPECT_EQ(present->device, image.cue);
    const TableOfContents toc = tocOf(image.trackStarts, image.leadOut);
    EXPECT_EQ(present->mediaIdentity, engine::cd::mediaIdentity(toc));
    EXPECT_EQ(present->discId, engine::cd::discId(toc));
    EXPECT_TRUE(present->audio);
    // Adding 32 gives the lower-case ASCII letter, so lookups must ignore case.
    EXPECT_EQ(engine::cd::driveSource(char(firstImageLetter + 32)), image.cue) << "either case";
    const auto read = engine::cd::driveTableOfContents(firstImageLetter);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->trackStarts, image.trackStarts);

    const auto absent = sv::cdDrive(char(firstImageLetter + 1));
    ASSERT_TRUE(absent) << "an image that is not there is an empty drive";
    EXPECT_EQ(absent->mediaIdentity, "");
    EXPECT_EQ(absent->discId, 0u);
    EXPECT_FALSE(absent->audio);
    EXPECT_FALSE(engine::cd::driveTableOfContents(char(firstImageLetter + 1)));
    // Past the last configured image there is no drive at all, not even an empty one.
    EXPECT_FALSE(engine::cd::driveSource(char(firstImageLetter + 2)));
}

TEST_F(CdDrives, LettersEndAtZ) {
    std::string images;
    // Thirty images are more than the letters D..Z can hold.
    for (int i = 0; i < 30; ++i) images += dir.file("image" + std::to_string(i) + ".cue") + "|";
    setConfigString("cdImages", images.c_str());
    engine::cd::buildDriveTable();
    const std::vector<sv::CdDrive> drives = sv::cdDrives();
    // D to Z is 23 letters, so the table stops at Z and the surplus images get no drive.
    ASSERT_EQ(drives.size(), size_t('Z' - 'D' + 1));
    EXPECT_EQ(drives.front().letter, 'D');
    EXPECT_EQ(drives.back().letter, 'Z');
}

TEST_F(CdDrives, TheMonitorAnnouncesInsertionAndRemovalInOrder) {
    const CdImage present = threeTracks();
    const std::string later = dir.file("later.cue");
    setConfigString("cdImages", (present.cue + "|" + later).c_str());
    // A 20 ms poll lets the monitor notice the file appearing and disappearing well within the
    // waits below.
    setConfigInt("cdPollMs", 20);
    const sv::TargetId window = sv::registerWindowTarget();
    // The window target receives only these two broadcasts, so every message taken below belongs
    // to the monitor.
    addBroadcastFilter(window, BC_Pl_Change);
    addBroadcastFilter(window, BC_CD_Loaded);
    // initPlugins builds the drive table before it returns and starts the monitor.
    initPlugins();

    // The table is there when initPlugins returns.
    const auto first = sv::cdDrive(firstImageLetter);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mediaIdentity,
              engine::cd::mediaIdentity(tocOf(present.trackStarts, present.leadOut)));
    // This is the second image's letter. Its file does not exist yet, so the drive starts empty.
    const char letter = char(firstImageLetter + 1);
    const std::string drive = std::string{letter, ':'};

    // Inserted, then removed: each time BC_Pl_Change with "X:", then BC_CD_Loaded.
    std::string insertedIdentity;
    for (bool insert : {true, false}) {
        if (insert) {
            // The image named "later" is written as later.cue in the test directory, the
            // configured path, so the monitor sees a disc inserted.
            const CdImage image = makeCdImage(dir.path().string(), "later", {{200}, {220}});
            insertedIdentity = engine::cd::mediaIdentity(tocOf(image.trackStarts, image.leadOut));
        } else {
            // Deleting the file makes the monitor report the drive empty again.
            std::filesystem::remove(later);
        }
        const auto change = takeWindowMessage(window, 10s);
        ASSERT_TRUE(change) << (insert ? "insertion" : "removal");
        const auto loaded = takeWindowMessage(window, 10s);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(change->message, uint32_t(BC_Pl_Change));
        ASSERT_EQ(change->block.size(), 260u);
        // The change block is the drive name, such as "E:", padded with zero bytes to 260.
        EXPECT_EQ(change->block, drive + std::string(258, '\0'));
        EXPECT_EQ(loaded->message, uint32_t(BC_CD_Loaded));
        ASSERT_EQ(loaded->block.size(), sizeof(cdLoadedRec));
        cdLoadedRec block;
        std::memcpy(&block, loaded->block.data(), sizeof block);
        EXPECT_EQ(block.letter, letter);
        // The disc flag is −1 when a disc is present and 0 when the drive is empty.
        EXPECT_EQ(block.holdsDisc, insert ? -1 : 0);
        EXPECT_EQ(block.mediaIdentity[15], '\0');
        EXPECT_EQ(std::string(block.mediaIdentity), insert ? insertedIdentity : "");
        const auto now = sv::cdDrive(letter);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->mediaIdentity, insert ? insertedIdentity : "");
        EXPECT_EQ(now->audio, insert);
    }
    // About ten poll periods pass with no message, which shows that each change was announced
    // once.
    const auto extra = takeWindowMessage(window, 200ms);
    EXPECT_FALSE(extra) << "nothing changed since: " << extra->message;

    // Plugins are freed before the filters and target go, so the monitor stops while its target
    // still exists.
    freePlugins();
    delBroadcastFilter(window, BC_Pl_Change);
    delBroadcastFilter(window, BC_CD_Loaded);
    sv::unregisterWindowTarget(window);
}

}  // namespace
}  // namespace sv::test
