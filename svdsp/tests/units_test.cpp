// Smaller pieces: the sink names of SVDSP_SINK, the WAV sink's replace-on-
// close and its fall-back, the parameters' validation, PCM conversion.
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
    };
    using K = SinkChoice::Kind;
    const std::vector<Case> cases = {
        {"device", true, K::Device, "", false},
        {"null", true, K::Null, "", false},
        {"wav:/tmp/a.wav", true, K::Wav, "/tmp/a.wav", false},
        {"wav:/tmp/a,b.wav,fast", true, K::Wav, "/tmp/a,b.wav", true},
        {"wav:", false, K::Device, "", false},
        {"wav:,fast", false, K::Device, "", false},
        {"speakers", false, K::Device, "", false},
        {"", false, K::Device, "", false},
    };
    for (const Case& c : cases) {
        const auto choice = parseSinkChoice(c.text);
        ASSERT_EQ(choice.has_value(), c.valid) << c.text;
        if (!choice) continue;
        EXPECT_EQ(choice->kind, c.kind) << c.text;
        EXPECT_EQ(choice->path, c.path) << c.text;
        EXPECT_EQ(choice->fast, c.fast) << c.text;
    }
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
    EXPECT_EQ(sv::test::readFile(path), "old bytes");
    sink.reset();
    const Wav wav = readWav(path);
    EXPECT_EQ(wav.samples, (std::vector<int32_t>{16384, -16384, 8192, -8192}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WavSinkTest, AnUnwritableFileFallsBackToTheNullSink) {
    sv::test::DebugCapture debug;
    outParamsRec params = defaultParams();
    auto sink = openSink(params, "wav:/nonexistent-folder/x.wav", 4096);
    ASSERT_TRUE(sink);
    EXPECT_TRUE(sink->paced());
    EXPECT_TRUE(debug.contains("/nonexistent-folder/x.wav"));
}

TEST(ParamsTest, InvalidFieldsKeepTheirValuesAndTheHandleIsReadOnly) {
    Output::instance().free();
    const outParamsRec defaults = defaultParams();
    outSetParams(&defaults);
    outParamsRec wanted = {22050, 9, 12, -7, 1234, 63, 1000, 5, 99};
    outSetParams(&wanted);
    outParamsRec now{};
    outGetParams(&now);
    outParamsRec expected = defaults;
    expected.sampleRate = 22050;  // the one valid field...
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0);
    wanted = {48000, 1, 24, 2, 1234, 8192, 2048, 1, 15};
    outSetParams(&wanted);
    outGetParams(&now);
    wanted.deviceHandle = 0;  // ...and the handle is never taken
    EXPECT_EQ(std::memcmp(&now, &wanted, sizeof now), 0);
    outSetParams(&defaults);
}

TEST(PcmTest, RoundTripsAndMapsChannels) {
    struct Case {
        Format from;
        std::vector<uint8_t> bytes;
        int outChannels;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {{44100, 1, 16}, {0x00, 0x40}, 2, {0.5, 0.5}},
        {{44100, 2, 16}, {0x00, 0x40, 0x00, 0xc0}, 1, {0.0}},
        {{44100, 1, 8}, {0x00, 0xff}, 1, {-1.0, 127.0 / 128}},
        {{44100, 1, 24}, {0xff, 0xff, 0x7f}, 1, {8388607.0 / 8388608}},
        {{44100, 2, 16}, {0x00, 0x40, 0x00}, 2, {}},  // a partial frame is ignored
    };
    for (const Case& c : cases) {
        std::vector<double> out;
        decodePcm(std::as_bytes(std::span(c.bytes)), c.from, c.outChannels, out);
        EXPECT_EQ(out, c.expected);
        if (c.from.channels != c.outChannels || out.empty()) continue;
        std::vector<std::byte> back;
        encodePcm(out, c.from.bits, back);
        EXPECT_TRUE(
            std::equal(back.begin(), back.end(), std::as_bytes(std::span(c.bytes)).begin()));
    }
    std::vector<std::byte> clamped;
    encodePcm(std::vector<double>{1.5, -1.5}, 16, clamped);
    EXPECT_EQ(clamped, (std::vector<std::byte>{std::byte{0xff}, std::byte{0x7f}, std::byte{0x00},
                                               std::byte{0x80}}));
}

}  // namespace
}  // namespace sv::dsp::test
