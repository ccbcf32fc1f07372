// Smaller pieces: the sink names of SVDSP_SINK, the WAV sink's replace-on-
// close and its fall-back, the parameters' validation, PCM conversion (over
// blocks long enough for the vectorised loops, against nearbyint and clamp
// sample by sample), the limiter (against its rule applied frame by frame).
#include <chrono>
#include <random>
#include <thread>

#include "svdsp/sink.h"
#include "svdsp/tests/dsp_test_support.h"
#include "tests/support/debug_capture.h"

namespace sv::dsp::test {
namespace {

TEST(SinkChoiceTest, ParsesTheSinkNames) {
    struct Case {
        const char* text;
        bool valid;
        SinkChoice::Kind kind;
        const char* path;
        bool fast;
        int speedLimit = 0;
    };
    using K = SinkChoice::Kind;
    // A bare ",fast" leaves speedLimit at 0. Only the trailing option is split off, so a path may
    // hold a comma. A zero, non-numeric or empty limit, an empty path, an unknown name and empty
    // text all fail to parse.
    const std::vector<Case> cases = {
        {"device", true, K::Device, "", false},
        {"null", true, K::Null, "", false},
        {"wav:/tmp/a.wav", true, K::Wav, "/tmp/a.wav", false},
        {"wav:/tmp/a,b.wav,fast", true, K::Wav, "/tmp/a,b.wav", true},
        {"wav:/tmp/a.wav,fast=20", true, K::Wav, "/tmp/a.wav", true, 20},
        {"wav:/tmp/a.wav,fast=0", false, K::Device, "", false},
        {"wav:/tmp/a.wav,fast=2x", false, K::Device, "", false},
        {"wav:/tmp/a.wav,fast=", false, K::Device, "", false},
        {"wav:", false, K::Device, "", false},
        {"wav:,fast", false, K::Device, "", false},
        {"speakers", false, K::Device, "", false},
        {"", false, K::Device, "", false},
    };
    for (const Case& c : cases) {
        const auto choice = parseSinkChoice(c.text);
        ASSERT_EQ(choice.has_value(), c.valid) << c.text;
        // Only a parsed choice has fields to compare.
        if (!choice) continue;
        EXPECT_EQ(choice->kind, c.kind) << c.text;
        EXPECT_EQ(choice->path, c.path) << c.text;
        EXPECT_EQ(choice->fast, c.fast) << c.text;
        EXPECT_EQ(choice->speedLimit, c.speedLimit) << c.text;
    }
}

TEST(WavSinkTest, AFastSinkWithALimitTakesNoMoreThanThatManyTimesRealTime) {
    sv::test::TempDir dir;
    std::string error;
    const Format format{8000, 1, 16};
    auto sink = makeWavSink(dir.file("fast.wav"), format, true, 800, &error, 10);
    ASSERT_TRUE(sink) << error;
    EXPECT_FALSE(sink->paced()) << "late streams are waited for, not filled with silence";
    const size_t room = sink->writableFrames();
    EXPECT_EQ(room, 8000u) << "a tenth of a second of room, at ten times the rate";
    sink->write(std::vector<double>(room, 0.0));
    // After the whole room is written, fewer than 800 frames are free.
    EXPECT_LT(sink->writableFrames(), 800u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // At ten times 8000 Hz, 50 ms drains about 4000 frames; asking for 2000 leaves room for sleep
    // jitter.
    EXPECT_GE(sink->writableFrames(), 2000u) << "it drains at ten times real time";
    auto unlimited = makeWavSink(dir.file("faster.wav"), format, true, 800, &error);
    ASSERT_TRUE(unlimited) << error;
    unlimited->write(std::vector<double>(100000, 0.0));
    // Without a limit, even after 100000 frames the room stays above a million frames.
    EXPECT_GT(unlimited->writableFrames(), 1000000u);
}

TEST(WavSinkTest, ReplacesTheOldFileOnlyWhenComplete) {
    sv::test::TempDir dir;
    const std::string path = dir.file("take.wav");
    sv::test::writeFile(path, "old bytes");
    std::string error;
    auto sink = makeWavSink(path, Format{}, true, 0, &error);
    ASSERT_TRUE(sink) << error;
    const std::vector<double> samples = {0.5, -0.5, 0.25, -0.25};
    sink->write(samples);
    // Until the sink is destroyed, the old file at the path is untouched.
    EXPECT_EQ(sv::test::readFile(path), "old bytes");
    sink.reset();
    const Wav wav = readWav(path);
    // Samples are scaled by 32768: 0.5 becomes 16384 and 0.25 becomes 8192.
    EXPECT_EQ(wav.samples, (std::vector<int32_t>{16384, -16384, 8192, -8192}));
    // One entry in the folder means the finished file replaced the old one and nothing else is
    // left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WavSinkTest, AnUnwritableFileFallsBackToTheNullSink) {
    sv::test::DebugCapture debug;
    outParamsRec params = defaultParams();
    // A path that cannot be opened still yields a sink; paced() being true tells it apart from the
    // fast WAV sink, and the debug output names the path.
    auto sink = openSink(params, "wav:/nonexistent-folder/x.wav", 4096);
    ASSERT_TRUE(sink);
    EXPECT_TRUE(sink->paced());
    EXPECT_TRUE(debug.contains("/nonexistent-folder/x.wav"));
}

TEST(ParamsTest, InvalidFieldsKeepTheirValuesAndTheHandleIsReadOnly) {
    Output::instance().free();
    const outParamsRec defaults = defaultParams();
    outSetParams(&defaults);
    // Only the sample rate here is valid; every other field is rejected and keeps its default.
    outParamsRec wanted = {22050, 9, 12, -7, 1234, 63, 1000, 5, 99};
    outSetParams(&wanted);
    outParamsRec now{};
    outGetParams(&now);
    outParamsRec expected = defaults;
    expected.sampleRate = 22050;  // the one valid field...
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0);
    // Every field here is valid and is taken, except the device handle, which reads back as 0.
    wanted = {48000, 1, 24, 2, 1234, 8192, 2048, 1, 15};
    outSetParams(&wanted);
    outGetParams(&now);
    wanted.deviceHandle = 0;  // ...and the handle is never taken
    EXPECT_EQ(std::memcmp(&now, &wanted, sizeof now), 0);
    // Output is a single instance, so the defaults are put back for the tests that follow.
    outSetParams(&defaults);
}

TEST(PcmTest, RoundTripsAndMapsChannels) {
    struct Case {
        Format from;
        std::vector<uint8_t> bytes;
        int outChannels;
        std::vector<double> expected;
    };
    // 0x4000 little-endian is 16384, or 0.5, and 0xC000 is -0.5, so their mean to mono is 0. The
    // 8-bit bytes 0x00 and 0xFF are -1.0 and 127/128. Three bytes fall short of one 4-byte stereo
    // frame.
    const std::vector<Case> cases = {
        {{44100, 1, 16}, {0x00, 0x40}, 2, {0.5, 0.5}},
        {{44100, 2, 16}, {0x00, 0x40, 0x00, 0xc0}, 1, {0.0}},
        {{44100, 2, 16}, {0x00, 0x40, 0x00, 0xc0}, 4, {0.5, -0.5, 0.5, -0.5}},
        {{44100, 1, 8}, {0x00, 0xff}, 1, {-1.0, 127.0 / 128}},
        {{44100, 1, 24}, {0xff, 0xff, 0x7f}, 1, {8388607.0 / 8388608}},
        {{44100, 2, 16}, {0x00, 0x40, 0x00}, 2, {}},  // a partial frame is ignored
    };
    for (const Case& c : cases) {
        std::vector<double> out;
        decodePcm(std::as_bytes(std::span(c.bytes)), c.from, c.outChannels, out);
        EXPECT_EQ(out, c.expected);
        // Only where the channel count is unchanged must re-encoding give back the input bytes.
        if (c.from.channels != c.outChannels || out.empty()) continue;
        std::vector<std::byte> back;
        encodePcm(out, c.from.bits, back);
        EXPECT_TRUE(
            std::equal(back.begin(), back.end(), std::as_bytes(std::span(c.bytes)).begin()));
    }
    std::vector<std::byte> clamped;
    // 1.5 clamps to 32767 (FF 7F) and -1.5 to -32768 (00 80).
    encodePcm(std::vector<double>{1.5, -1.5}, 16, clamped);
    EXPECT_EQ(clamped, (std::vector<std::byte>{std::byte{0xff}, std::byte{0x7f}, std::byte{0x00},
                                               std::byte{0x80}}));
}

// What encodePcm must give for one sample: nearest, ties to even, clamped;
// 8 bits offset to unsigned; little-endian.
void referenceEncode(double sample, int bits, std::vector<std::byte>& out) {
    const double scale = std::ldexp(1.0, bits - 1);
    // nearbyint rounds in the current mode, ties to even by default; the clamp then keeps the
    // result within [-scale, scale - 1].
    int64_t v = static_cast<int64_t>(std::clamp(std::nearbyint(sample * scale), -scale, scale - 1));
    if (bits == 8) v += 128;
    // Going through uint64_t makes each shifted byte of a negative value its two's-complement
    // byte.
    for (int i = 0; i < bits / 8; ++i)
        out.push_back(static_cast<std::byte>(static_cast<uint64_t>(v) >> (8 * i) & 0xff));
}

TEST(PcmTest, BlocksConvertLikeSampleBySampleRounding) {
    // A fixed seed makes every run convert the same noise.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> level(-1.2, 1.2);
    for (int bits : {8, 16, 24, 32}) {
        const double scale = std::ldexp(1.0, bits - 1);
        // Ties both ways, the limits and just beyond them, then noise; odd
        // lengths leave a remainder after the vector loops.
        std::vector<double> samples = {
            0.5 / scale,  1.5 / scale, 2.5 / scale, -0.5 / scale,          -1.5 / scale,
            -2.5 / scale, 1.0,         -1.0,        (scale - 0.5) / scale, -(scale + 0.5) / scale};
        // 1001 noise samples bring the total to 1011, an odd count.
        for (int i = 0; i < 1001; ++i) samples.push_back(level(random));
        std::vector<std::byte> expected;
        for (double sample : samples) referenceEncode(sample, bits, expected);
        std::vector<std::byte> got;
        encodePcm(samples, bits, got);
        EXPECT_EQ(got, expected) << bits << " bits";

        // Back in: whole numbers over full scale, bit-exact both ways.
        const Format format{44100, 1, bits};
        std::vector<double> decoded;
        // Decoding and encoding again must give the same bytes.
        decodePcm(got, format, 1, decoded);
        ASSERT_EQ(decoded.size(), samples.size());
        std::vector<std::byte> again;
        encodePcm(decoded, bits, again);
        EXPECT_EQ(again, got) << bits << " bits";
    }
    std::vector<std::byte> silence;
    // NaN encodes as silence.
    encodePcm(std::vector<double>(5, std::numeric_limits<double>::quiet_NaN()), 16, silence);
    EXPECT_EQ(silence, std::vector<std::byte>(10, std::byte{0}));
}

// The limiter's rule, frame by frame: the gain drops at once to what a peak
// needs and recovers towards 1.0, where it snaps to exactly 1.0.
class ReferenceLimiter {
  public:
    // One-pole recovery with a 50 ms time constant: at 44100 Hz the gain closes 1 - exp(-1/2205),
    // about 0.045 %, of its gap to 1.0 each frame.
    explicit ReferenceLimiter(int rate) : recovery_(1.0 - std::exp(-1.0 / (0.05 * rate))) {}
    void process(std::span<double> samples, size_t width) {
        // Only whole frames are processed; a partial frame at the end is left as it is.
        for (size_t frame = 0; frame + width <= samples.size(); frame += width) {
            double peak = 0;
            // A NaN sample never raises the peak: std::max keeps its first argument when the
            // comparison is false.
            for (size_t c = 0; c < width; ++c) peak = std::max(peak, std::abs(samples[frame + c]));
            // The gain drops at once to exactly what the peak allows: a peak of 1.7 gives a gain
            // of about 0.588.
            if (peak * gain_ > 1.0) gain_ = 1.0 / peak;
            // At unity gain the samples are left untouched, so they stay bit-exact.
            if (gain_ != 1.0)
                for (size_t c = 0; c < width; ++c) samples[frame + c] *= gain_;
            if (gain_ < 1.0) {
                gain_ += (1.0 - gain_) * recovery_;
                // Snapping within 1e-9 makes the gain reach exactly 1.0 instead of approaching it
                // without end.
                if (gain_ > 1.0 - 1e-9) gain_ = 1.0;
            }
        }
    }

  private:
    // The gain carries over between process calls, so consecutive blocks form one signal.
    double gain_ = 1.0;
    double recovery_;
};

TEST(LimiterTest, BlocksMatchTheFrameByFrameRule) {
    // Quiet audio with single peaks at and around the edges of the runs the
    // limiter checks at once (64 frames), NaNs at rest and while limiting,
    // and a second peak after the gain has recovered (about 44000 frames).
    struct Case {
        size_t channels;
        std::vector<size_t> peakFrames;
    };
    const std::vector<Case> cases = {
        {1, {63, 50001}},
        {2, {64, 47000, 47001}},
        {6, {700, 60000}},
    };
    constexpr size_t kBlockFrames = 1024;
    for (const Case& c : cases) {
        // 64 blocks of 1024 frames give 65536 frames, room for peaks up to frame 60000.
        std::vector<double> signal(64 * kBlockFrames * c.channels);
        for (size_t i = 0; i < signal.size(); ++i) signal[i] = 0.9 * std::sin(0.01 * double(i));
        for (size_t frame : c.peakFrames) signal[frame * c.channels + c.channels - 1] = 1.7;
        // The NaNs go in the first channel: frame 10 is at rest, and frame 800 comes while the
        // gain is still recovering from an earlier peak.
        for (size_t frame : {10, 800}) signal[frame * c.channels] = std::nan("");
        std::vector<double> expected = signal;
        ReferenceLimiter reference(44100);
        Limiter limiter;
        limiter.setRate(44100);
        // Both limiters see the same 1024-frame blocks, so they meet the same block edges.
        for (size_t at = 0; at < signal.size(); at += kBlockFrames * c.channels) {
            reference.process(std::span(expected).subspan(at, kBlockFrames * c.channels),
                              c.channels);
            limiter.process(std::span(signal).subspan(at, kBlockFrames * c.channels),
                            static_cast<int>(c.channels));
        }
        for (size_t i = 0; i < signal.size(); ++i) {
            // NaN never equals itself, so it is checked with isnan instead.
            if (std::isnan(expected[i])) {
                EXPECT_TRUE(std::isnan(signal[i]));
                continue;
            }
            // Exact equality: the block limiter must reproduce the frame-by-frame rule bit for
            // bit.
            ASSERT_EQ(signal[i], expected[i]) << c.channels << " channels, sample " << i;
        }
    }
}

}  // namespace
}  // namespace sv::dsp::test
