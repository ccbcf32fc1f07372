// mpg123.dec on MP3 files the tests encode with lame from tones of their own:
// CBR and VBR files with the LAME header's gapless information, an MPEG-2
// file, a tagged one. The reference decode is the mpg123 program's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "decoders/tests/fixtures.h"
#include "decoders/tests/harness.h"
#include "tests/support/temp_dir.h"

namespace {

using sv::test::DecoderLibrary;
using sv::test::Format;
using sv::test::Pcm;

// Every fixture is two seconds long: 88200 frames at 44100 Hz, or 2000 ms.
constexpr double kSeconds = 2.0;

class Mpg123Decoder : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Without either tool, ready stays false and SetUp skips every test in the suite.
        if (!sv::test::hasTool("lame") || !sv::test::hasTool("mpg123")) return;
        // There is one temporary folder for the whole suite; every test reads these fixtures, and
        // some add files of their own to it.
        dir = std::make_unique<sv::test::TempDir>();
        sv::test::writeWav(path("source.wav"), sv::test::tone(44100, 2, 16, kSeconds));
        sv::test::writeWav(path("mono22.wav"), sv::test::tone(22050, 1, 16, kSeconds));
        // The && chain stops at the first failed encode and leaves ready false. cbr is 128 kbit/s
        // and vbr uses quality 2; the mono 22050 Hz file at 64 kbit/s comes out as MPEG-2.
        ready = encode({"-b", "128"}, "source.wav", "cbr.mp3") &&
                encode({"-V", "2"}, "source.wav", "vbr.mp3") &&
                encode({"-b", "64"}, "mono22.wav", "mpeg2.mp3") &&
                encode({"-b", "128", "--tt", "Title", "--ta", "Artist", "--tl", "Album", "--ty",
                        "2001", "--tn", "7", "--add-id3v2"},
                       "source.wav", "tagged.mp3");
        // mpg123 -w writes its decode of each untagged file as the WAV reference that later tests
        // compare against.
        for (const char* name : {"cbr", "vbr", "mpeg2"})
            ready =
                ready && sv::test::runTool({"mpg123", "-q", "-w", path(std::string(name) + ".wav"),
                                            path(std::string(name) + ".mp3")});
    }
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override {
        if (!ready) GTEST_SKIP() << "lame and mpg123 are needed to make and check the fixtures";
        ASSERT_TRUE(decoder().loaded());
    }

    static std::string path(const std::string& name) { return dir->file(name); }
    static bool encode(std::vector<std::string> options, const std::string& in,
                       const std::string& out) {
        std::vector<std::string> arguments{"lame", "--quiet"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(path(in));
        arguments.push_back(path(out));
        return sv::test::runTool(arguments);
    }
    static const DecoderLibrary& decoder() { return sv::test::mpg123Decoder(); }

    static inline std::unique_ptr<sv::test::TempDir> dir;
    static inline bool ready = false;
};

TEST_F(Mpg123Decoder, LengthIsExactWhereTheFileHasGaplessInformation) {
    for (const char* name : {"cbr.mp3", "vbr.mp3", "tagged.mp3"}) {
        SCOPED_TRACE(name);
        auto opened = decoder().open(path(name), 44100);
        ASSERT_TRUE(opened);
        EXPECT_NEAR(opened->lengthMs, kSeconds * 1000, 1);
        EXPECT_EQ(opened->flags & SV_DEC_NOT_SEEKABLE, 0);
        // Ten thousand calls of 4096 frames is far more than the 22 needed for 88200 frames, so
        // endedCleanly means the decoder signalled the end itself.
        auto decoded = decoder().readToEnd(opened->handle, {44100, 2, 16}, 10000);
        decoder().close(opened->handle);
        EXPECT_TRUE(decoded.endedCleanly);
        EXPECT_EQ(decoded.pcm.frames(), size_t(kSeconds * 44100));  // the source's frames, no more

        checkFileRec file;
        ASSERT_EQ(decoder().check(path(name), SV_CHECK_LENGTH, file), SV_OK);
        EXPECT_NEAR(file.lengthMs, kSeconds * 1000, 1);
    }
}

TEST_F(Mpg123Decoder, LengthOfACutFileIsWhatRemainsOfIt) {
    // The gapless header still speaks of the whole file; the length must not.
    const std::string whole = sv::test::readFile(path("vbr.mp3"));
    // Keeping half the bytes leaves roughly half the audio, hence the 0.75 bound below.
    sv::test::writeFile(path("cut.mp3"), whole.substr(0, whole.size() / 2));
    auto opened = decoder().open(path("cut.mp3"), 44100);
    ASSERT_TRUE(opened);
    const auto decoded = decoder().readToEnd(opened->handle, {44100, 2, 16}, 1000);
    decoder().close(opened->handle);
    const double decodedMs = double(decoded.pcm.frames()) * 1000 / 44100;
    EXPECT_LT(decodedMs, kSeconds * 1000 * 0.75);
    // One MPEG-1 Layer 3 frame is 1152 samples, and 1152 / 44100 s ≈ 26.1 ms, so 27 ms allows one
    // frame of difference.
    EXPECT_NEAR(opened->lengthMs, decodedMs, 27);  // within one frame and the padding
    checkFileRec file;
    ASSERT_EQ(decoder().check(path("cut.mp3"), SV_CHECK_LENGTH, file), SV_OK);
    // The check path must reach the same corrected length as the open path, to the millisecond.
    EXPECT_EQ(file.lengthMs, opened->lengthMs);
}

TEST_F(Mpg123Decoder, DecodesAsTheReferenceDecoderWithinOneStep) {
    struct Case {
        const char* name;
        Format format;
    };
    // The mpeg2 case is decoded at its own 22050 Hz mono, so no conversion enters the comparison.
    // Each file goes through both the float and the integer path.
    for (const Case& c : std::vector<Case>{
             {"cbr", {44100, 2, 16}}, {"vbr", {44100, 2, 16}}, {"mpeg2", {22050, 1, 16}}})
        for (bool preferFloat : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (preferFloat ? " float" : " integer"));
            const Pcm reference = sv::test::readWav(path(std::string(c.name) + ".wav"));
            ASSERT_GT(reference.frames(), 0u);
            const auto decoded =
                decoder().decodeFile(path(std::string(c.name) + ".mp3"), c.format, preferFloat);
            EXPECT_TRUE(decoded.endedCleanly);
            // maxDifference returns INT32_MAX when the lengths differ, so this also requires
            // exactly the reference's frame count.
            EXPECT_LE(sv::test::maxDifference(decoded.pcm, reference), 1);
        }
}

TEST_F(Mpg123Decoder, SeekingLandsWithinOneFrameOfTheTarget) {
    // This is the number of samples in one MPEG-1 Layer 3 frame; the seek may land anywhere within
    // one frame.
    constexpr int32_t kFrameSamples = 1152;
    for (const char* name : {"cbr", "vbr"})
        for (int32_t target : {0, 345, 1234, 1900}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(target));
            const Pcm reference = sv::test::readWav(path(std::string(name) + ".wav"));
            auto opened = decoder().open(path(std::string(name) + ".mp3"), 44100);
            ASSERT_TRUE(opened);
            // Three calls, up to 12288 frames, move the decoder away from the start, so the seek
            // is made from mid-stream.
            decoder().readToEnd(opened->handle, {44100, 2, 16}, 3);  // somewhere else first
            decoder().seek(opened->handle, target);
            // maxFrames makes one full call count as the end, and the assert below requires the
            // decoder to fill all 2048 frames in that single call.
            auto decoded = decoder().readToEnd(opened->handle, {44100, 2, 16}, 1, 2048);
            decoder().close(opened->handle);
            ASSERT_EQ(decoded.pcm.frames(), 2048u);
            // For 1234 ms, 1234 * 44100 / 1000 = 54419 frames with integer division. For 1900 ms
            // the result is 83790, and 83790 + 2048 stays under 88200.
            const int64_t expected = int64_t(target) * 44100 / 1000;
            // The search covers two frames either side, wide enough to find a landing that misses
            // by more than the one frame allowed next.
            const int64_t landed =
                sv::test::bestOffset(reference, decoded.pcm, expected, 2 * kFrameSamples, 512);
            EXPECT_LE(std::abs(landed - expected), kFrameSamples);
            // 512 frames of two interleaved channels are compared sample by sample at the found
            // offset, so the audio after the seek must match the reference, not merely resemble
            // it.
            for (size_t i = 0; i < 512 * 2; ++i)
                ASSERT_LE(
                    std::abs(reference.samples[size_t(landed) * 2 + i] - decoded.pcm.samples[i]),
                    1);
        }
}

TEST_F(Mpg123Decoder, ClaimsFilesByTheirDataNotTheirName) {
    namespace fs = std::filesystem;
    // These copies put MP3 data under no extension or a foreign one, and WAV or plain text under
    // .mp3, so only the content can decide.
    fs::copy_file(path("cbr.mp3"), path("no_extension"));
    fs::copy_file(path("cbr.mp3"), path("mislabelled.wav"));
    fs::copy_file(path("source.wav"), path("wave.mp3"));
    sv::test::writeFile(path("text.mp3"), std::string(5000, 'x'));
    struct Case {
        const char* name;
        int32_t answer;
    };
    for (const Case& c : std::vector<Case>{{"no_extension", SV_OK},
                                           {"mislabelled.wav", SV_OK},
                                           {"wave.mp3", SV_NOT_MINE},
                                           {"text.mp3", SV_NOT_MINE},
                                           {"missing.mp3", SV_NOT_MINE},
                                           {"", SV_NOT_MINE}}) {
        SCOPED_TRACE(c.name);
        checkFileRec file;
        // An empty name stands for the suite's folder, a path that exists but is not a file.
        const std::string name =
            c.name[0] ? path(c.name) : dir->path().string();  // "" is the folder
        EXPECT_EQ(decoder().check(name, SV_CHECK_OPEN, file), c.answer);
        const auto opened = decoder().open(name, 44100);
        // open must accept exactly the files that check claims, and each successful open is closed
        // again.
        EXPECT_EQ(opened.has_value(), c.answer == SV_OK);
        if (opened) decoder().close(opened->handle);
    }
}

TEST_F(Mpg123Decoder, FillsOnlyTheRequestedFields) {
    checkFileRec file;
    // With only SV_CHECK_OPEN, the ID3 bits still come back in result, while the text fields and
    // the length stay as the harness zeroed them.
    ASSERT_EQ(decoder().check(path("tagged.mp3"), SV_CHECK_OPEN, file), SV_OK);
    EXPECT_EQ(file.result, SV_CHECKED_ID3V1 | SV_CHECKED_ID3V2);
    EXPECT_STREQ(file.typeDescription, "");
    EXPECT_STREQ(file.tagInformation, "");
    EXPECT_EQ(file.lengthMs, 0);

    // All six request bits, so every field is asked for.
    const int32_t everything = SV_CHECK_TYPE | SV_CHECK_INFO | SV_CHECK_TAG_LIST | SV_CHECK_LENGTH |
                               SV_CHECK_FORMAT | SV_CHECK_TAG_INFO;
    ASSERT_EQ(decoder().check(path("tagged.mp3"), everything, file), SV_OK);
    EXPECT_STREQ(file.typeDescription, "MPEG-1 Layer 3 audio");
    EXPECT_STREQ(file.format, "MPEG-1 Layer 3, 128 kbit/s, 44100 Hz, joint stereo");
    EXPECT_STREQ(file.tagInformation,
                 "title=Title\nartist=Artist\nalbum=Album\nyear=2001\ntrack=7");
    EXPECT_STREQ(file.tagList, "id3v2=2.3\nid3v1=1.1");
    EXPECT_NEAR(file.lengthMs, kSeconds * 1000, 1);
    const std::string information = file.information;
    // rfind with a start position of 0 only tests whether information begins with this heading.
    EXPECT_EQ(information.rfind("\x01MPEG audio\n", 0), 0u) << information;
    EXPECT_NE(information.find("\x01Tags\nTitle: Title\n"), std::string::npos) << information;

    // The same record is reused; check() zeroes it first, so nothing carries over from the tagged
    // file.
    ASSERT_EQ(decoder().check(path("mpeg2.mp3"), everything, file), SV_OK);
    EXPECT_STREQ(file.format, "MPEG-2 Layer 3, 64 kbit/s, 22050 Hz, mono");
    EXPECT_STREQ(file.tagInformation, "");  // no tags: nothing to stand in for them
}

}  // namespace
