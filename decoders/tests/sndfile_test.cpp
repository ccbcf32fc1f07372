// sndfile.dec on WAV files of our own and on FLAC and Ogg Vorbis files the
// tests encode with flac and oggenc. References: the WAV data itself, the
// flac program's decode, and sox for Vorbis and for format conversion.
#include <gtest/gtest.h>
#include <sndfile.h>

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

// Each test gets its own TempDir through this member, so files written by one test never reach
// another, and every test makes its own fixtures.
class SndfileDecoder : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(decoder().loaded()); }
    static const DecoderLibrary& decoder() { return sv::test::sndfileDecoder(); }
    // Marks the test skipped when any listed tool is not on PATH; these tools serve only to encode
    // fixtures or to make references.
    static void skipWithout(std::initializer_list<const char*> tools) {
        for (const char* tool : tools)
            if (!sv::test::hasTool(tool)) GTEST_SKIP() << tool << " is needed for this test";
    }
    sv::test::TempDir dir;
};

TEST_F(SndfileDecoder, DeliversWavDataUnchangedInItsOwnFormat) {
    // 3 widths × 2 channel counts × 3 rates × 2 paths gives 36 cases, each rewriting tone.wav. The
    // output format equals the file's, so no conversion runs.
    for (int bits : {8, 16, 24})
        for (int channels : {1, 2})
            for (int rate : {22050, 44100, 48000})
                for (bool preferFloat : {true, false}) {
                    SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) +
                                 " channels, " + std::to_string(rate) + " Hz" +
                                 (preferFloat ? ", float" : ", integer"));
                    const Pcm source = sv::test::tone(rate, channels, bits, 0.5);
                    const std::string file = dir.file("tone.wav");
                    sv::test::writeWav(file, source);
                    auto opened = decoder().open(file, rate, preferFloat);
                    ASSERT_TRUE(opened);
                    // Half a second has an exact length in milliseconds at every rate here: 11025,
                    // 22050 or 24000 frames.
                    EXPECT_EQ(opened->lengthMs, 500);
                    auto decoded =
                        decoder().readToEnd(opened->handle, {rate, channels, bits}, 1000, 1000);
                    decoder().close(opened->handle);
                    EXPECT_TRUE(decoded.endedCleanly);
                    // A difference of 0 with matching counts means the data comes out bit for bit,
                    // 8-bit unsigned included.
                    EXPECT_EQ(sv::test::maxDifference(decoded.pcm, source), 0);
                }
}

TEST_F(SndfileDecoder, ConvertsLikeSoxWithinOneStep) {
    skipWithout({"sox"});
    struct Case {
        Format source;
        Format output;
    };
    // The cases cover channel up- and down-mixing, narrowing and widening, and rate changes up and
    // down, one combined with a mix and a width change.
    const std::vector<Case> cases = {
        {{44100, 1, 16}, {44100, 2, 16}}, {{44100, 2, 16}, {44100, 1, 16}},
        {{48000, 2, 24}, {48000, 2, 16}}, {{44100, 2, 16}, {44100, 2, 8}},
        {{22050, 1, 8}, {22050, 2, 24}},  {{44100, 2, 16}, {44100, 2, 32}},
        {{22050, 2, 16}, {44100, 2, 16}}, {{48000, 1, 16}, {44100, 2, 16}},
        {{44100, 2, 24}, {48000, 1, 16}},
    };
    for (const Case& c : cases)
        for (bool preferFloat : {true, false}) {
            SCOPED_TRACE(std::to_string(c.source.rate) + "/" + std::to_string(c.source.channels) +
                         "/" + std::to_string(c.source.bits) + " to " +
                         std::to_string(c.output.rate) + "/" + std::to_string(c.output.channels) +
                         "/" + std::to_string(c.output.bits) +
                         (preferFloat ? ", float" : ", integer"));
            sv::test::writeWav(dir.file("in.wav"), sv::test::tone(c.source.rate, c.source.channels,
                                                                  c.source.bits, 1.0));
            // -D turns off sox's dither so the reference is deterministic; -b, -c and -r set the
            // output width, channel count and rate.
            ASSERT_TRUE(sv::test::runTool({"sox", "-D", dir.file("in.wav"), "-b",
                                           std::to_string(c.output.bits), "-c",
                                           std::to_string(c.output.channels), "-r",
                                           std::to_string(c.output.rate), dir.file("ref.wav")}));
            const Pcm reference = sv::test::readWav(dir.file("ref.wav"));
            const auto decoded = decoder().decodeFile(dir.file("in.wav"), c.output, preferFloat);
            EXPECT_TRUE(decoded.endedCleanly);
            // libsoxr and sox's own converter run their filters in differently
            // over the first output frames; from then on they agree.
            const size_t runIn = c.source.rate == c.output.rate ? 0 : 4;
            // The skip applies only to the comparison; the lengths must still match in full for
            // maxDifference to return less than INT32_MAX.
            EXPECT_LE(sv::test::maxDifference(decoded.pcm, reference, runIn), 1);
        }
}

TEST_F(SndfileDecoder, FloatingPointWavKeepsItsLevelOnBothPaths) {
    skipWithout({"sox"});
    const Pcm source = sv::test::tone(44100, 2, 16, 0.5);
    sv::test::writeWav(dir.file("in.wav"), source);
    for (const char* bits : {"32", "64"}) {
        // sox rewrites the 16-bit tone as 32- and 64-bit floating-point WAV. Decoding back to 16
        // bits must recover every original value exactly on both paths.
        ASSERT_TRUE(sv::test::runTool({"sox", dir.file("in.wav"), "-e", "floating-point", "-b",
                                       bits, dir.file("float.wav")}));
        for (bool preferFloat : {true, false}) {
            const auto decoded =
                decoder().decodeFile(dir.file("float.wav"), {44100, 2, 16}, preferFloat);
            EXPECT_EQ(sv::test::maxDifference(decoded.pcm, source), 0)
                << bits << (preferFloat ? " float" : " integer");
        }
    }
}

// Rate conversion at widths beyond 16 bits has no reference that agrees to
// the last bit; the wide outputs must agree with the 16-bit one instead.
TEST_F(SndfileDecoder, WideResampledOutputsAgreeWithTheSixteenBitOne) {
    // A 24-bit source at 44100 Hz decoded to 48000 Hz, so the converter runs at every output
    // width.
    sv::test::writeWav(dir.file("in.wav"), sv::test::tone(44100, 2, 24, 1.0));
    for (bool preferFloat : {true, false}) {
        SCOPED_TRACE(preferFloat ? "float" : "integer");
        const Pcm narrow =
            decoder().decodeFile(dir.file("in.wav"), {48000, 2, 16}, preferFloat).pcm;
        // One second of output at 48000 Hz; the wide decodes must reach the same count for
        // maxDifference to compare them.
        ASSERT_EQ(narrow.frames(), 48000u);
        for (int bits : {24, 32}) {
            Pcm wide = decoder().decodeFile(dir.file("in.wav"), {48000, 2, bits}, preferFloat).pcm;
            // ldexp by 16 - bits divides by 2^(bits - 16). For 24 bits, 1193046 / 256 = 4660.3,
            // which rounds to 4660; for 32 bits the divisor is 65536.
            for (int32_t& sample : wide.samples)
                sample = int32_t(std::lround(std::ldexp(double(sample), 16 - bits)));
            EXPECT_LE(sv::test::maxDifference(wide, narrow), 1) << bits << " bits";
        }
    }
}

TEST_F(SndfileDecoder, DecodesFlacAsTheFlacProgram) {
    skipWithout({"flac"});
    for (int bits : {16, 24}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        // A fresh source for each width; -f lets flac overwrite the files the previous width left
        // behind.
        sv::test::writeWav(dir.file("in.wav"), sv::test::tone(44100, 2, bits, 1.5));
        // -8 selects flac's strongest compression and -s silences it; the second run, with -d,
        // decodes back to the WAV reference.
        ASSERT_TRUE(sv::test::runTool(
            {"flac", "-s", "-f", "-8", dir.file("in.wav"), "-o", dir.file("in.flac")}));
        ASSERT_TRUE(sv::test::runTool(
            {"flac", "-s", "-f", "-d", dir.file("in.flac"), "-o", dir.file("ref.wav")}));
        const Pcm reference = sv::test::readWav(dir.file("ref.wav"));
        // 1.5 s at 44100 Hz is 66150 frames, so the reference may be neither padded nor trimmed.
        ASSERT_EQ(reference.frames(), size_t(1.5 * 44100));
        for (bool preferFloat : {true, false}) {
            const auto decoded =
                decoder().decodeFile(dir.file("in.flac"), {44100, 2, bits}, preferFloat);
            // Lossless at its own width: both paths must match the flac program exactly.
            EXPECT_EQ(sv::test::maxDifference(decoded.pcm, reference), 0);
        }
        // Integers throughout: a lossless source reaches a wider output unchanged.
        Pcm wide = decoder().decodeFile(dir.file("in.flac"), {44100, 2, 32}, false).pcm;
        // Shifting right by 32 - bits, that is 16 or 8, brings the 32-bit output back to the
        // source width. Equality means its top bits hold the source sample.
        for (int32_t& sample : wide.samples) sample >>= 32 - bits;
        EXPECT_EQ(sv::test::maxDifference(wide, reference), 0);
    }
}

TEST_F(SndfileDecoder, DecodesOggVorbisAsSox) {
    skipWithout({"oggenc", "sox"});
    sv::test::writeWav(dir.file("in.wav"), sv::test::tone(44100, 2, 16, 1.5));
    // -Q quiets oggenc and -q 4 sets its quality; sox then decodes with -D so its reference
    // carries no dither.
    ASSERT_TRUE(sv::test::runTool(
        {"oggenc", "-Q", "-q", "4", dir.file("in.wav"), "-o", dir.file("in.ogg")}));
    ASSERT_TRUE(
        sv::test::runTool({"sox", "-D", dir.file("in.ogg"), "-b", "16", dir.file("ref.wav")}));
    const Pcm reference = sv::test::readWav(dir.file("ref.wav"));
    // Only an EXPECT: a sox decode of another length is reported, but the comparison below still
    // runs.
    EXPECT_EQ(reference.frames(), size_t(1.5 * 44100));
    for (bool preferFloat : {true, false}) {
        SCOPED_TRACE(preferFloat ? "float" : "integer");
        auto opened = decoder().open(dir.file("in.ogg"), 44100, preferFloat);
        ASSERT_TRUE(opened);
        // The reported length is exact to the millisecond: 66150 / 44.1 = 1500.
        EXPECT_EQ(opened->lengthMs, 1500);
        const auto decoded = decoder().readToEnd(opened->handle, {44100, 2, 16}, 1000);
        decoder().close(opened->handle);
        EXPECT_TRUE(decoded.endedCleanly);
        // maxDifference needs equal counts, so the decoder must trim the Vorbis stream to the same
        // length as sox.
        EXPECT_LE(sv::test::maxDifference(decoded.pcm, reference), 1);
    }
}

TEST_F(SndfileDecoder, SeekingLandsWithinOneFrameOfTheTarget) {
    skipWithout({"flac", "oggenc"});
    const Pcm source = sv::test::tone(44100, 2, 16, 2.0);
    sv::test::writeWav(dir.file("in.wav"), source);
    ASSERT_TRUE(
        sv::test::runTool({"flac", "-s", "-f", dir.file("in.wav"), "-o", dir.file("in.flac")}));
    ASSERT_TRUE(sv::test::runTool({"oggenc", "-Q", dir.file("in.wav"), "-o", dir.file("in.ogg")}));
    // Vorbis is lossy, so its reference is this decoder's own uninterrupted decode, while WAV and
    // FLAC are compared with the source itself.
    const Pcm vorbis = decoder().decodeFile(dir.file("in.ogg"), {44100, 2, 16}).pcm;
    struct Case {
        const char* name;
        const Pcm& reference;
        int64_t frameSamples;  // the codec's block
    };
    // A block of 1 makes the WAV tolerance 1 - 1 = 0 and its search range 2 frames, so WAV seeks
    // must land exactly.
    for (const Case& c : std::vector<Case>{
             {"in.wav", source, 1}, {"in.flac", source, 4096}, {"in.ogg", vorbis, 2048}})
        for (int32_t target : {0, 321, 1500, 1990}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(target));
            auto opened = decoder().open(dir.file(c.name), 44100);
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->flags & SV_DEC_NOT_SEEKABLE, 0);
            // Two calls, up to 8192 frames, come first, so each seek starts from mid-stream.
            decoder().readToEnd(opened->handle, {44100, 2, 16}, 2);
            decoder().seek(opened->handle, target);
            // One call of 256 frames. 1990 ms is frame 87759, and 256 more frames stay within the
            // file's 88200.
            const auto decoded = decoder().readToEnd(opened->handle, {44100, 2, 16}, 1, 256);
            decoder().close(opened->handle);
            ASSERT_EQ(decoded.pcm.frames(), 256u);
            // For 321 ms, 321 * 44100 / 1000 = 14156 frames.
            const int64_t expected = int64_t(target) * 44100 / 1000;
            const int64_t landed =
                sv::test::bestOffset(c.reference, decoded.pcm, expected, 2 * c.frameSamples, 256);
            // A landing inside the codec's block, at most frameSamples - 1 frames from the target,
            // passes.
            EXPECT_LE(std::abs(landed - expected), c.frameSamples - 1);
        }
}

TEST_F(SndfileDecoder, ResamplesAfterASeekWithoutAGap) {
    // 22.05 kHz played at 44.1 kHz: a seek restarts the converter, which
    // must not swallow the first output or leave its old state behind.
    const Pcm source = sv::test::tone(22050, 1, 16, 1.0);
    sv::test::writeWav(dir.file("in.wav"), source);
    // The uninterrupted decode, 44100 frames for one second, is the reference the seek is judged
    // against.
    const Pcm whole = decoder().decodeFile(dir.file("in.wav"), {44100, 1, 16}).pcm;
    ASSERT_EQ(whole.frames(), 44100u);
    auto opened = decoder().open(dir.file("in.wav"), 44100);
    ASSERT_TRUE(opened);
    // Five calls of 1000 frames leave the converter partway through the file, holding state of its
    // own when the seek comes.
    decoder().readToEnd(opened->handle, {44100, 1, 16}, 5, 1000);
    decoder().seek(opened->handle, 500);
    const auto rest = decoder().readToEnd(opened->handle, {44100, 1, 16}, 1000, 1000);
    decoder().close(opened->handle);
    EXPECT_TRUE(rest.endedCleanly);
    // After a seek to 500 ms, half of the doubled-rate output should remain: 22050 frames, give or
    // take 2.
    EXPECT_NEAR(double(rest.pcm.frames()), 22050.0, 2.0);
    const int64_t landed = sv::test::bestOffset(whole, rest.pcm, 22050, 50, 1000);
    // The match must be exactly 22050, searched over ±50 frames on 1000 frames; a gap or leftover
    // output would shift it.
    EXPECT_EQ(landed, 22050);
}

TEST_F(SndfileDecoder, AnswersForFlacWithItsComments) {
    skipWithout({"flac"});
    sv::test::writeWav(dir.file("in.wav"), sv::test::tone(48000, 1, 24, 1.0));
    // The output has no extension, so the decoder must recognise FLAC from its data. TRACKNUMBER
    // 4/12 is expected back as track=4.
    ASSERT_TRUE(sv::test::runTool({"flac", "-s", "-f", "-T", "TITLE=Song", "-T", "ARTIST=Band",
                                   "-T", "ALBUM=Disc", "-T", "DATE=1999", "-T", "TRACKNUMBER=4/12",
                                   dir.file("in.wav"), "-o", dir.file("no_extension")}));
    checkFileRec file;
    const int32_t everything = SV_CHECK_TYPE | SV_CHECK_INFO | SV_CHECK_TAG_LIST | SV_CHECK_LENGTH |
                               SV_CHECK_FORMAT | SV_CHECK_TAG_INFO;
    ASSERT_EQ(decoder().check(dir.file("no_extension"), everything, file), SV_OK);
    EXPECT_EQ(file.result, 0);  // no ID3 tags in FLAC
    EXPECT_STREQ(file.typeDescription, "FLAC audio");
    EXPECT_STREQ(file.format, "FLAC, 24 bit, 48000 Hz, mono");
    EXPECT_STREQ(file.tagInformation, "title=Song\nartist=Band\nalbum=Disc\nyear=1999\ntrack=4");
    EXPECT_STREQ(file.tagList, "vorbis=comment");
    EXPECT_EQ(file.lengthMs, 1000);
    // rfind from position 0 only tests whether information begins with this heading.
    EXPECT_EQ(std::string(file.information)
                  .rfind("\x01"
                         "FLAC audio\n",
                         0),
              0u);

    // An empty file, text that starts with RIFF, and a missing file must all be rejected; check()
    // zeroes the reused record each time.
    sv::test::writeFile(dir.file("empty.wav"), "");
    sv::test::writeFile(dir.file("text.wav"), "RIFF but not really a wave file");
    for (const char* name : {"empty.wav", "text.wav", "missing.flac"})
        EXPECT_EQ(decoder().check(dir.file(name), SV_CHECK_OPEN, file), SV_NOT_MINE) << name;
}

TEST_F(SndfileDecoder, PlaysOggOpus) {
    // No Opus encoder is among the tools: libsndfile writes the fixture.
    const Pcm source = sv::test::tone(48000, 2, 16, 1.0);
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    // The Ogg container with the Opus codec, two libsndfile format bits combined.
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    SNDFILE* out = sf_open(dir.file("tone.opus").c_str(), SFM_WRITE, &info);
    ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
    std::vector<int> samples;
    // libsndfile takes int samples at full 32-bit scale, so each 16-bit value moves into the top
    // 16 bits.
    for (int32_t sample : source.samples) samples.push_back(sample << 16);
    // sf_writef_int counts in frames, here 48000.
    sf_writef_int(out, samples.data(), sf_count_t(source.frames()));
    sf_close(out);

    checkFileRec file;
    ASSERT_EQ(decoder().check(dir.file("tone.opus"), SV_CHECK_TYPE | SV_CHECK_LENGTH, file), SV_OK);
    EXPECT_STREQ(file.typeDescription, "Ogg Opus audio");
    EXPECT_NEAR(file.lengthMs, 1000, 1);
    const Pcm decoded = decoder().decodeFile(dir.file("tone.opus"), {48000, 2, 16}).pcm;
    // Within 10 frames of 48000, which also guarantees the 46000 frames the loop below reads.
    ASSERT_NEAR(double(decoded.frames()), 48000.0, 10.0);
    // Lossy: the decode follows the tone closely, not to the bit.
    double error = 0, signal = 0;
    // The indices count interleaved samples: 2000 to 92000 covers frames 1000 to 46000, leaving
    // out both edges.
    for (size_t i = 2000; i < 2 * 46000; ++i) {
        error += std::pow(double(decoded.samples[i] - source.samples[i]), 2);
        signal += std::pow(double(source.samples[i]), 2);
    }
    // The error energy must stay below 1% of the signal energy, that is, at least 20 dB below it.
    EXPECT_LT(error / signal, 0.01);
}

}  // namespace
