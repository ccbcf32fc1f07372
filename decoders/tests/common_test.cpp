// The code both decoder libraries share: sample packing and channel mapping,
// rate conversion, the pipeline's promise never to answer "nothing yet", the
// record's texts, and the refusal of files that are not regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "decoders/common/input_file.h"
#include "decoders/common/pcm_pipeline.h"
#include "decoders/common/record_text.h"
#include "decoders/common/resampler.h"
#include "decoders/common/sample_conversion.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::decoders;

// The little-endian bytes of one sample packed at `bits`, as an unsigned value.
template <class Sample>
uint32_t packed(Sample sample, int bits) {
    // The bytes start at zero, and only the first bits/8 of them are read back below.
    std::byte bytes[4]{};
    packSamples<Sample>(std::span<const Sample>(&sample, 1), bits, bytes);
    uint32_t value = 0;
    // The bytes are joined little-endian: at 16 bits, the value is bytes[0] | bytes[1] << 8.
    for (int i = 0; i < bits / 8; ++i) value |= std::to_integer<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

TEST(SamplePacking, RoundsSaturatesAndOffsetsEightBits) {
    struct FloatCase {
        float sample;
        int bits;
        uint32_t expected;
    };
    // Eight bits is unsigned with 0x80 as silence, so -1.0 gives 0x00. Wider widths are two's
    // complement, so -1.0 gives 0x8000 at 16 bits. Values beyond ±1.0 saturate instead of
    // wrapping, 0.7/32768 rounds up to 1, and NaN packs as silence.
    for (const FloatCase& c : std::vector<FloatCase>{
             {0.0f, 8, 0x80},
             {0.5f, 8, 0xC0},
             {-1.0f, 8, 0x00},
             {1.0f, 8, 0xFF},
             {0.5f, 16, 0x4000},
             {-1.0f, 16, 0x8000},
             {1.0f, 16, 0x7FFF},
             {1.5f, 16, 0x7FFF},
             {-2.0f, 16, 0x8000},
             {0.7f / 32768, 16, 1},
             {-0.7f / 32768, 16, 0xFFFF},
             {0.5f, 24, 0x400000},
             {-1.0f, 24, 0x800000},
             {1.0f, 24, 0x7FFFFF},
             {0.5f, 32, 0x40000000},
             {-1.0f, 32, 0x80000000},
             {1.0f, 32, 0x7FFFFFFF},
             {std::numeric_limits<float>::quiet_NaN(), 16, 0},
         })
        EXPECT_EQ(packed(c.sample, c.bits), c.expected) << c.sample << " at " << c.bits << " bits";

    struct IntegerCase {
        int32_t sample;
        int bits;
        uint32_t expected;
    };
    // Integer samples keep their top bits, and the dropped bits round to nearest with ties to
    // even: 0x12348000 keeps 0x1234, while 0x12358000 rounds up to 0x1236. -1 rounds to 0. At 8
    // bits the result is offset, so 0x7F000000 gives 0x7F + 0x80 = 0xFF.
    for (const IntegerCase& c : std::vector<IntegerCase>{
             {0x12345678, 16, 0x1234},
             {0x12348000, 16, 0x1234},  // ties to even, as float samples round
             {0x12358000, 16, 0x1236},
             {0x7FFFFFFF, 16, 0x7FFF},
             {INT32_MIN, 16, 0x8000},
             {-1, 16, 0},
             {0x12345680, 24, 0x123456},
             {0x12345780, 24, 0x123458},
             {0x7F000000, 8, 0xFF},
             {INT32_MIN, 8, 0x00},
             {0x12345678, 32, 0x12345678},
         })
        EXPECT_EQ(packed(c.sample, c.bits), c.expected)
            << std::hex << c.sample << " at " << std::dec << c.bits;
}

TEST(ChannelMapping, CopiesAveragesAndRepeats) {
    struct Case {
        std::vector<int32_t> in;
        int inChannels;
        int outChannels;
        std::vector<int32_t> out;
    };
    // Means of two round half to even: 1.5 gives 2, 2.5 gives 2 and -1.5 gives -2. From six
    // channels to two, each output averages every other input channel.
    for (const Case& c : std::vector<Case>{
             {{1, 2}, 1, 2, {1, 1, 2, 2}},                 // mono to every channel
             {{10, 20, -4, 8}, 2, 1, {15, 2}},             // stereo averaged
             {{1, 2, 2, 3, -2, -1}, 2, 1, {2, 2, -2}},     // means round to even
             {{1, 2, 3, 4, 5, 6}, 6, 2, {3, 4}},           // (1+3+5)/3, (2+4+6)/3
             {{1, 2}, 2, 4, {1, 2, 1, 2}},                 // more channels repeat
             {{INT32_MAX, INT32_MAX}, 2, 1, {INT32_MAX}},  // no overflow
             {{5, 6, 7}, 3, 3, {5, 6, 7}},
         }) {
        // out starts empty, so the comparison also checks that nothing extra is appended.
        std::vector<int32_t> out;
        mixChannels<int32_t>(c.in, c.inChannels, c.outChannels, out);
        EXPECT_EQ(out, c.out) << c.inChannels << " to " << c.outChannels;
    }
}

// The amplitude is 0.5, the peak the rate test below expects to survive conversion.
std::vector<float> sine(int rate, double frequency, size_t frames) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = float(0.5 * std::sin(2 * M_PI * frequency * double(i) / rate));
    return samples;
}

TEST(RateConversion, KeepsLengthAndLevelAndStartsAfreshAfterClear) {
    // Doubling one second of mono from 22050 Hz must give exactly 44100 frames once the converter
    // is flushed.
    Resampler<float> resampler(22050, 44100, 1);
    const std::vector<float> in = sine(22050, 1000, 22050);
    std::vector<float> first;
    // The input goes in 1000-frame pieces, and the last piece holds only 22050 - 22000 = 50
    // frames.
    for (size_t at = 0; at < in.size(); at += 1000)  // in pieces, as decoders deliver
        resampler.process(std::span(in).subspan(at, std::min<size_t>(1000, in.size() - at)), first);
    // Flushing releases the frames the converter still holds, and without them the count would
    // fall short of 44100.
    resampler.flush(first);
    EXPECT_EQ(first.size(), 44100u);
    float peak = 0;
    // The first and last 1000 output frames are skipped, where the filter's start-up and run-out
    // lower the level.
    for (size_t i = 1000; i < first.size() - 1000; ++i) peak = std::max(peak, std::abs(first[i]));
    EXPECT_NEAR(peak, 0.5f, 0.01f);

    // After clear, one unbroken run must give the same samples as the run in pieces did, so no
    // history from that run may remain.
    resampler.clear();
    std::vector<float> second;
    resampler.process(in, second);
    resampler.flush(second);
    EXPECT_EQ(second, first);
}

// A source of blocks given in advance, then the end.
class ListedSource final : public DecodedSource<float> {
  public:
    struct Block {
        std::vector<float> samples;
        int rate;
        int channels;
    };
    explicit ListedSource(std::vector<Block> blocks) : blocks_(std::move(blocks)) {}

    // Each block is given once, in order. After the last one, nullopt marks the end.
    std::optional<DecodedBlock<float>> next() override {
        if (next_ >= blocks_.size()) return std::nullopt;
        const Block& block = blocks_[next_++];
        return DecodedBlock<float>{block.samples, block.rate, block.channels};
    }
    // Any seek rewinds to the first block, whatever the target.
    bool seek(int64_t) override {
        next_ = 0;
        return true;
    }
    int32_t lengthMs() const override { return 0; }
    bool seekable() const override { return true; }

  private:
    std::vector<Block> blocks_;
    size_t next_ = 0;
};

// Reads to the end in requests of `frames`; every read before the end
// must deliver something.
size_t readAll(PcmPipeline<float>& pipeline, const OutputFormat& format, size_t frames,
               bool& kept) {
    // The buffer holds exactly one request of frames in the given format.
    std::vector<std::byte> buffer(frames * frameBytes(format));
    size_t total = 0;
    // The call limit turns a pipeline that never reaches its end into a failure with kept false,
    // not a hang.
    for (int call = 0; call < 100000; ++call) {
        const size_t got = pipeline.read(buffer.data(), frames, format);
        if (got == 0) return total;
        // A read that returns more frames than were asked for breaks the rule, and kept stays
        // false from then on.
        kept = kept && got <= frames;
        total += got;
    }
    // The limit was reached without a 0, so no end was seen.
    kept = false;
    return total;
}

TEST(Pipeline, DeliversEverythingAndAnswersNothingOnlyAtTheEnd) {
    // One frame per block at 8 kHz played at 48 kHz: the converter holds the
    // first blocks back, yet a read still waits for output, never returns 0.
    std::vector<ListedSource::Block> blocks;
    // 8000 one-frame blocks make one second at 8 kHz, with values from 0 to 0.495 repeating every
    // 100 frames.
    for (int i = 0; i < 8000; ++i) blocks.push_back({{float(i % 100) / 200}, 8000, 1});
    ListedSource source(blocks);
    PcmPipeline<float> pipeline(source);
    bool kept = true;
    // One second at 48 kHz is 48000 frames, delivered 100 at a time.
    EXPECT_EQ(readAll(pipeline, {48000, 2, 16}, 100, kept), 48000u);
    EXPECT_TRUE(kept);
    std::byte after[8];
    EXPECT_EQ(pipeline.read(after, 1, {48000, 2, 16}), 0u);  // and stays at the end

    // The source must be rewound and the pipeline reset together before the second pass, which
    // asks for 4096 frames a read.
    source.seek(0);
    pipeline.reset();
    EXPECT_EQ(readAll(pipeline, {48000, 2, 16}, 4096, kept), 48000u);
}

TEST(Pipeline, FollowsASourceWhoseFormatChanges) {
    // The first block is 2 * 44100 samples of stereo, one second at 44.1 kHz. The second is 48000
    // mono samples, one second at 48 kHz.
    ListedSource source({{std::vector<float>(2 * 44100, 0.25f), 44100, 2},
                         {std::vector<float>(48000, 0.25f), 48000, 1}});
    PcmPipeline<float> pipeline(source);
    bool kept = true;
    const size_t frames = readAll(pipeline, {48000, 2, 16}, 1000, kept);
    EXPECT_TRUE(kept);
    // Two frames of slack allow for rounding in the conversion around the format change.
    EXPECT_NEAR(double(frames), 96000.0, 2.0);  // one second converted, one second as it is
}

TEST(RecordTexts, CutOnCharacterBoundariesAndFillTheField) {
    struct Case {
        std::string text;
        size_t max;
        std::string cut;
    };
    // cutUtf8 never splits a multi-byte sequence. With three bytes allowed, "a" followed by a
    // three-byte sequence keeps only "a". Two two-byte sequences keep one, and a four-byte
    // sequence under a limit of 2 leaves nothing.
    for (const Case& c : std::vector<Case>{
             {"abc", 5, "abc"},
             {"abcdef", 3, "abc"},
             {"a\xE2\x82\xAC", 3, "a"},
             {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"},
             {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9"},
             {"\xF0\x9F\x8E\xB5x", 2, ""},
         })
        EXPECT_EQ(cutUtf8(c.text, c.max), c.cut) << c.text;

    // Filling the field with 'x' first shows that fillField writes every byte of it.
    char field[5];
    std::memset(field, 'x', sizeof field);
    fillField(field, "ab\xE2\x82\xAC");  // 5 bytes: the euro sign does not fit with the terminator
    // "ab" plus the three-byte sign is 5 bytes, with no room left for the terminator. The sign is
    // dropped and the rest is zero-filled.
    EXPECT_EQ(std::string(field, sizeof field), std::string("ab\0\0\0", 5));
}

TEST(RecordTexts, MakeOutsideTextValidAndOneLine) {
    EXPECT_EQ(textFromFile("Caf\xC3\xA9"), "Caf\xC3\xA9");                // UTF-8 kept
    EXPECT_EQ(textFromFile("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");  // Windows-1252
    EXPECT_EQ(textFromFile("a\x81"
                           "b"),
              "ab");  // no character there
    // Surrounding blanks are trimmed, a line break inside becomes a space, and an embedded NUL
    // ends the value.
    EXPECT_EQ(lineValue("  two\nlines\t"), "two lines");
    EXPECT_EQ(lineValue(std::string("cut\0here", 8)), "cut");
    EXPECT_EQ(leadingNumber("7/12"), 7);
    EXPECT_EQ(leadingNumber("x"), 0);
    // The value is in milliseconds: 3723004 is 1 h, 2 min, 3 s and 4 ms.
    EXPECT_EQ(durationText(0), "0:00.000");
    EXPECT_EQ(durationText(3723004), "1:02:03.004");
    TagValues tags;
    tags.title = "T";
    tags.track = 3;
    tags.genre = "Rock";
    // Unset fields still appear, with empty values, in a fixed order, one per line.
    EXPECT_EQ(tagInformationText(tags), "title=T\nartist=\nalbum=\nyear=\ntrack=3\ngenre=Rock");
}

TEST(InputFiles, OnlyRegularFilesOpen) {
    sv::test::TempDir dir;
    sv::test::writeFile(dir.file("a.wav"), "data");
    // mkfifo makes a named pipe. Opening one for reading could wait for a writer, which is why it
    // must be refused before any such open.
    ASSERT_EQ(mkfifo(dir.file("pipe.wav").c_str(), 0600), 0);
    const auto file = InputFile::open(dir.file("a.wav").c_str());
    ASSERT_TRUE(file);
    // The size is 4 bytes, the length of "data".
    EXPECT_EQ(file->size(), 4);
    EXPECT_FALSE(InputFile::open(dir.file("pipe.wav").c_str()));  // refused, without blocking
    // A directory is refused too, as are a missing path and a null name.
    EXPECT_FALSE(InputFile::open(dir.path().c_str()));
    EXPECT_FALSE(InputFile::open(dir.file("missing.wav").c_str()));
    EXPECT_FALSE(InputFile::open(nullptr));
}

}  // namespace
