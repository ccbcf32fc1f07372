// File matching with an installation whose plugins folder holds the real
// decoder libraries and the test claimants (see test_claimant.cpp):
// decoders mpg123.dec, sndfile.dec, tcrash.dec, tda.dec, tdb.dec (discovery
// order) and plug-ins thid, tin, tplain, tvis after the built-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "decoders/tests/fixtures.h"
#include "engine/engine.h"
#include "engine/playback/decoder_matching.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "tests/support/debug_capture.h"
#include "tests/support/engine_installation.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::engine;

// Builds a fresh engine installation in a temporary folder for each test. It installs the two real
// decoders, then the test claimants, then loads them all. Discovery order is mpg123.dec,
// sndfile.dec, tcrash.dec, tda.dec, tdb.dec, so the decoder number 3 used below is tda.dec.
class FileMatching : public ::testing::Test {
  protected:
    void SetUp() override {
        sv::test::makeEngineInstallation(dir);
        sv::test::installPlugin(dir, MPG123_DECODER, "mpg123.dec");
        sv::test::installPlugin(dir, SNDFILE_DECODER, "sndfile.dec");
        for (const char* decoder : {"tda", "tdb", "tcrash"}) install(decoder, ".dec");
        for (const char* plugin : {"tin", "thid", "tplain", "tvis"}) install(plugin, ".s");
        initPlugins();
        // An ASSERT in SetUp ends the test, so no test runs against a set of decoders that only
        // partly loaded.
        ASSERT_EQ(decoderCount(), 5);
    }
    void TearDown() override {
        freePlugins();
        // Unset here so that the configuration folder of one test is not seen by the next.
        unsetenv("XDG_CONFIG_HOME");
    }

    // Installs a claimant under a name of its own, for example "tda" with ".dec" copies
    // test_claimant_tda.so into the installation as tda.dec.
    void install(const std::string& claimant, const std::string& extension) {
        sv::test::installPlugin(dir,
                                std::string(TEST_CLAIMANTS) + "/test_claimant_" + claimant + ".so",
                                claimant + extension);
    }

    // The claimants asked since the last call, in order.
    std::vector<std::string> asked() {
        std::vector<std::string> names;
        const std::vector<std::string> lines = debug.lines();
        // Starts at seenLines, so each call returns only what was logged since the previous call.
        for (size_t i = seenLines; i < lines.size(); ++i)
            if (lines[i].rfind("asked ", 0) == 0)
                names.push_back(lines[i].substr(6, lines[i].find(' ', 6) - 6));
        seenLines = lines.size();
        return names;
    }

    // Whether every claim call so far ended its line with this request and state.
    bool everyClaimantSaw(const std::string& seen) const {
        // Scans every captured line, not only those since the last asked() call.
        for (const std::string& line : debug.lines())
            if (line.rfind("asked ", 0) == 0 && !line.ends_with(" " + seen)) return false;
        return true;
    }

    int32_t check(const std::string& fileName, int32_t request, checkFileRec& record) {
        std::memset(&record, 0x5A, sizeof record);  // whatever the caller left there
        // The record points into the caller's string, which must outlive the checkFile call.
        record.fileName = fileName.c_str();
        record.request = request;
        return checkFile(&record);
    }

    static std::vector<std::string> names(const std::vector<Candidate>& candidates) {
        std::vector<std::string> list;
        for (const Candidate& candidate : candidates)
            list.push_back(candidate.decoder ? candidate.record->fileName : candidate.record->name);
        return list;
    }

    sv::test::DebugCapture debug;
    sv::test::TempDir dir;
    size_t seenLines = 0;
    std::unique_ptr<checkFileRec> record = std::make_unique<checkFileRec>();
};

TEST(ExtensionLists, HoldAnExtensionByTheCommaRule) {
    struct Case {
        const char* list;
        const char* extension;
        bool holds;
    };
    // Items are whole comma-separated entries, so ".mp" is not held by ".mp3,.mp2". The empty item
    // between the two commas of ".a,,.b" holds the empty extension.
    for (const Case& c : std::vector<Case>{
             {".mp3,.mp2", ".mp3", true},
             {".mp3,.mp2", ".mp2", true},
             {".mp3,.mp2", ".mp", false},
             {".mp3x", ".mp3", false},
             {".MP3", ".mp3", false},  // compared as stored
             {".mp3", "", false},
             {"", "", true},  // an empty list holds the empty extension
             {".a,,.b", "", true},
         })
        EXPECT_EQ(listContains(c.list, c.extension), c.holds)
            << '"' << c.list << "\" / \"" << c.extension << '"';
}

TEST_F(FileMatching, CandidatesComeInTheFourGroups) {
    // ".MP3" is matched against lists holding ".mp3", so the extension is compared here without
    // regard to case, unlike listContains itself. Within each group the order is discovery order.
    EXPECT_EQ(
        names(candidatesFor("/music/song.MP3")),
        (std::vector<std::string>{"mpg123.dec", "tda.dec", "tdb.dec",  // decoders listing it
                                  "tin", "tvis",                       // plug-ins listing it
                                  "sndfile.dec", "tcrash.dec",         // the other decoders
                                  "vis", "cdaudio", "insampler", "tplain"}));  // the other plug-ins
    // No extension (the dot is in a folder's name): the plug-ins with empty
    // lists hold it; every decoder comes before the plug-ins with lists.
    EXPECT_EQ(
        names(candidatesFor("/music/v1.0/noext")),
        (std::vector<std::string>{"vis", "insampler", "mpg123.dec", "sndfile.dec", "tcrash.dec",
                                  "tda.dec", "tdb.dec", "cdaudio", "tin", "tplain", "tvis"}));
}

TEST_F(FileMatching, CheckFileAsksInCandidateOrderWithAClearedRecord) {
    // Only the test claimants log "asked" lines, so the real decoders and built-ins are invisible
    // in asked(). The clean=1 checks that each claimant got the record cleared of the 0x5A fill.
    EXPECT_EQ(check(dir.file("nobody.MP3"), SV_CHECK_TYPE | SV_CHECK_LENGTH, *record), SV_NOT_MINE);
    EXPECT_EQ(asked(), (std::vector<std::string>{"tda", "tdb", "tin", "tcrash", "tplain"}));
    EXPECT_TRUE(everyClaimantSaw("request=132 clean=1"));

    EXPECT_EQ(check(dir.file("noext"), SV_CHECK_OPEN, *record), SV_NOT_MINE);
    // Without an extension no decoder is listed, so all decoders come first, in discovery order,
    // which puts tcrash before tda.
    EXPECT_EQ(asked(), (std::vector<std::string>{"tcrash", "tda", "tdb", "tin", "tplain"}));
}

// A "claim-X" word in the file name makes claimant X claim it, and "fail-X" makes X answer an
// error. The first answer other than SV_NOT_MINE ends the search, so a later claimant is never
// asked.
TEST_F(FileMatching, TheFirstClaimWinsAndADecodersClaimIsMarked) {
    struct Case {
        const char* file;
        int32_t answer;
        const char* type;
        int32_t result;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"claim-tda claim-tdb.mp3", SV_OK, "tda", SV_CHECKED_ID3V1 | SV_CHECKED_DECODER, {"tda"}},
        {"claim-tdb.Mp3", SV_OK, "tdb", SV_CHECKED_ID3V1 | SV_CHECKED_DECODER, {"tda", "tdb"}},
        {"fail-tda claim-tdb.mp3", 5, "", SV_CHECKED_DECODER, {"tda"}},  // an error is passed back
        {"claim-tin.mp3",
         SV_OK,
         "tin",
         SV_CHECKED_ID3V1,
         {"tda", "tdb", "tin"}},  // a plug-in's claim
        {"claim-tplain.tpl", SV_OK, "tplain", SV_CHECKED_ID3V1, {"tplain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(check(dir.file(c.file), SV_CHECK_TYPE, *record), c.answer);
        EXPECT_STREQ(record->typeDescription, c.type);
        // SV_CHECKED_DECODER is set whenever the answer came from a decoder, even when that answer
        // was an error.
        EXPECT_EQ(record->result, c.result);
        // Zero, not the fill pattern: only SV_CHECK_TYPE was asked for, and the record was
        // cleared.
        EXPECT_EQ(record->lengthMs, 0);
        EXPECT_EQ(asked(), c.asked);
    }
}

TEST_F(FileMatching, PlaylistsAndFoldersAreAnsweredWithoutAskingAnyone) {
    for (const std::string& name :
         {dir.file("list.M3U"), dir.file("a.pls"), dir.file("b.aap"), dir.file("c.s3u"),
          dir.path().string(), std::string("D:"), std::string("CD:\\1a2b3c4d.m3u")}) {
        // Playlists, folders, drive roots and CD tracks are refused before any candidate is asked.
        EXPECT_EQ(check(name, SV_CHECK_OPEN, *record), SV_NOT_MINE) << name;
        EXPECT_TRUE(asked().empty()) << name;
    }
    checkFileRec* nothing = nullptr;
    EXPECT_EQ(checkFile(nothing), SV_NOT_MINE);
}

TEST_F(FileMatching, AFaultingClaimantIsReportedAndPassedOver) {
    // tcrash is asked first and faults. The fault is logged and the search goes on to tplain,
    // which claims.
    EXPECT_EQ(check(dir.file("crash-tcrash claim-tplain.crash"), SV_CHECK_OPEN, *record), SV_OK);
    EXPECT_STREQ(record->typeDescription, "tplain");
    EXPECT_EQ(record->result, SV_CHECKED_ID3V1);  // the fault's leftovers were cleared
    EXPECT_TRUE(debug.contains("tcrash.dec: Access violation"));
    EXPECT_TRUE(debug.contains("in inCheckFile"));
}

TEST_F(FileMatching, ChoosingAPlayerWalksOnFromTheLastChoice) {
    // The candidates for this .mp3 begin mpg123.dec, tda.dec, tdb.dec, tin. mpg123.dec does not
    // claim this file, so a start of 0 gives 1.
    const std::string file = dir.file("claim-tda claim-tdb claim-tin claim-thid claim-tplain.mp3");
    const std::vector<Candidate> candidates = candidatesFor(file);
    ASSERT_EQ(names(candidates)[1], "tda.dec");
    EXPECT_EQ(choosePlayer(candidates, file.c_str(), 0), std::optional<size_t>(1));
    // The third argument is where the walk starts, so starting at a claimant returns that same
    // claimant.
    EXPECT_EQ(choosePlayer(candidates, file.c_str(), 2), std::optional<size_t>(2));  // tdb
    EXPECT_EQ(choosePlayer(candidates, file.c_str(), 3), std::optional<size_t>(3));  // tin
    // Neither the visualiser nor tplain (kind 0) nor the hidden thid plays files.
    EXPECT_EQ(choosePlayer(candidates, file.c_str(), 4), std::nullopt);
    EXPECT_TRUE(everyClaimantSaw("request=1 clean=1"));
    asked();
    EXPECT_EQ(chooseDecoder(dir.file("claim-tdb.mp3").c_str())->fileName, std::string("tdb.dec"));
    // chooseDecoder asks the decoders alone, in discovery order, and stops at tdb, the first that
    // claims.
    EXPECT_EQ(asked(), (std::vector<std::string>{"tcrash", "tda", "tdb"}));  // decoders only
    // tin is a plug-in, so it is never asked, and no decoder claims the file.
    EXPECT_EQ(chooseDecoder(dir.file("claim-tin.mp3").c_str()), nullptr);
}

TEST_F(FileMatching, OpeningNeedsAllFourEntryPointsAndPassesPreferFP) {
    const pluginRec* tda = decoderInfoByNum(3);
    const pluginRec* tdb = decoderInfoByNum(4);
    ASSERT_STREQ(tda->fileName, "tda.dec");
    // tdb is loaded as a decoder but cannot open a file for playing, since it lacks decRead.
    EXPECT_FALSE(openWithDecoder(*tdb, "x.mp3", 44100));  // no decRead: cannot play

    auto opened = openWithDecoder(*tda, "x.mp3", 48000);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->lengthMs, 1234);
    EXPECT_TRUE(opened->seekable);
    // tda logs the flags and rate it was opened with. The rate is the one passed here, and flags=1
    // with PreferFP on, its default.
    EXPECT_TRUE(debug.contains("opened tda flags=1 rate=48000"));  // "PreferFP" is on by default

    setConfigBool("PreferFP", 0);
    // With PreferFP off, flags becomes 0. tda reports the file "unseekable.mp3" as not seekable.
    opened = openWithDecoder(*tda, "unseekable.mp3", 22050);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->seekable);
    EXPECT_TRUE(debug.contains("opened tda flags=0 rate=22050"));
}

class RealDecoders : public FileMatching {
  protected:
    void SetUp() override {
        FileMatching::SetUp();
        // GTEST_SKIP in SetUp skips every test of this fixture on a machine without lame.
        if (!sv::test::hasTool("lame")) GTEST_SKIP() << "lame is needed to make an MP3";
        // One second of 44.1 kHz stereo 16-bit tone, so every length checked below is near 1000
        // ms.
        sv::test::writeWav(dir.file("tone.wav"), sv::test::tone(44100, 2, 16, 1.0));
        ASSERT_TRUE(
            sv::test::runTool({"lame", "--quiet", dir.file("tone.wav"), dir.file("tone.mp3")}));
    }
};

TEST_F(RealDecoders, ClaimByContentInCandidateOrder) {
    namespace fs = std::filesystem;
    fs::copy_file(dir.file("tone.mp3"), dir.file("mp3 without extension"));
    fs::copy_file(dir.file("tone.wav"), dir.file("wave without extension"));
    fs::copy_file(dir.file("tone.wav"), dir.file("wave.mp3"));
    struct Case {
        const char* file;
        const char* type;
        std::vector<std::string> asked;
    };
    // Files are matched by their content: a WAV named .mp3 is first refused by the claimants
    // listed for .mp3, and then claimed by sndfile.dec.
    const std::vector<Case> cases = {
        {"tone.mp3", "MPEG-1 Layer 3 audio", {}},  // mpg123.dec first
        {"mp3 without extension",
         "MPEG-1 Layer 3 audio",
         {}},                                         // probed: mpg123.dec is the first decoder
        {"wave without extension", "WAV audio", {}},  // mpg123.dec refuses, sndfile.dec claims
        {"wave.mp3", "WAV audio", {"tda", "tdb", "tin"}},  // listed claimants first
        {"tone.wav", "WAV audio", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(check(dir.file(c.file), SV_CHECK_TYPE | SV_CHECK_LENGTH, *record), SV_OK);
        EXPECT_STREQ(record->typeDescription, c.type);
        EXPECT_NEAR(record->lengthMs, 1000, 1);
        EXPECT_TRUE(record->result & SV_CHECKED_DECODER);
        EXPECT_EQ(asked(), c.asked);
    }
    EXPECT_STREQ(chooseDecoder(dir.file("wave without extension").c_str())->fileName,
                 "sndfile.dec");
}

TEST_F(RealDecoders, OpenAndDecodeThroughTheEngine) {
    const pluginRec* mpg123 = chooseDecoder(dir.file("tone.mp3").c_str());
    ASSERT_NE(mpg123, nullptr);
    auto opened = openWithDecoder(*mpg123, dir.file("tone.mp3").c_str(), 44100);
    ASSERT_TRUE(opened);
    EXPECT_NEAR(opened->lengthMs, 1000, 1);
    EXPECT_TRUE(opened->seekable);
    // 1000 frames of interleaved stereo need 2000 samples.
    std::vector<int16_t> buffer(2 * 1000);
    decReadRec read{opened->handle, buffer.data(), SV_DEC_READ_UNIT, 1000, 44100, 2, 16};
    // Asks for exactly 1000 frames at the file's own format and expects all of them in one read.
    EXPECT_EQ(opened->entries.read(&read), SV_OK);
    EXPECT_EQ(read.frames, 1000);
    decCloseRec close{opened->handle};
    // The handle is closed through the decoder's own entry point, which releases it.
    opened->entries.close(&close);
}

}  // namespace
