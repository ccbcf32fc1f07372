// The equaliser: a stepped sine sweep through the output, measured on the
// written samples, matches outGetFilter at every band centre within 0.5 dB,
// and both match the sliders (preamp times band gain); the filter table's
// size and its flat cases; damaged settings never make the output blow up;
// the pipelined filter kernel gives what the plain cascade gives, sample by
// sample, whatever the block size, section count and channel count.
#include <random>

#include "svdsp/tests/dsp_test_support.h"

namespace sv::dsp::test {
namespace {

class EqualizerTest : public WavOutputTest {};

double toDb(double gain) {
    return 20 * std::log10(gain);
}

dspDataRec shapedEqualizer() {
    dspDataRec eq = flatEqualizer(true);
    const std::array<double, SV_EQ_BANDS> db = {6, -4, 3, -6, 5, -3, 4, -5, 2, 6, -6, 3};
    for (int i = 0; i < SV_EQ_BANDS; ++i)
        eq.gains[i] = static_cast<float>(std::pow(10, db[i] / 20));
    eq.preamp = static_cast<float>(std::pow(10, -3.0 / 20));
    return eq;
}

TEST_F(EqualizerTest, MeasuredResponseMatchesTheFilterTableAtEveryBandCentre) {
    // P = 8820 puts a table bin on every band centre: bin k is at 5 k Hz.
    outParamsRec params = defaultParams();
    params.filterSize = 8820;
    outSetParams(&params);
    const dspDataRec eq = shapedEqualizer();
    outSetEqualizer(&eq);
    std::vector<float> table(4410);
    ASSERT_EQ(outGetFilter(table.data(), 4410), 4410);

    const Format format;
    const int64_t burst = format.rate / 2;
    constexpr double kAmplitude = 0.2;
    PcmSource sweep{format, burst * SV_EQ_BANDS, [&](int64_t frame, int) {
                        const double hz = kBandCentres[static_cast<size_t>(frame / burst)];
                        return static_cast<int32_t>(std::lround(
                            kAmplitude * 32767 * std::sin(2 * M_PI * hz * frame / format.rate)));
                    }};
    std::unique_ptr<FakeDecoder> decoder;
    const int id = start(decoder, sweep);
    ASSERT_TRUE(decoder->waitEndNoticed());
    decoder.reset();
    outCloseStream(id);
    const Wav wav = finish();
    ASSERT_EQ(wav.frames(), static_cast<size_t>(burst * SV_EQ_BANDS));

    for (size_t band = 0; band < SV_EQ_BANDS; ++band) {
        // The second half of each burst, whole cycles of the lowest band.
        const size_t first = band * burst + burst / 2, last = (band + 1) * burst;
        double sum = 0;
        for (size_t f = first; f < last; ++f) sum += double(wav.at(f)) * wav.at(f);
        const double rms = std::sqrt(sum / double(last - first));
        const double measured = toDb(rms / (kAmplitude * 32767 / std::sqrt(2.0)));
        const double table_db = toDb(table[static_cast<size_t>(kBandCentres[band] / 5)]);
        const double slider = toDb(eq.preamp * eq.gains[band]);
        EXPECT_NEAR(measured, table_db, 0.5) << kBandCentres[band] << " Hz";
        EXPECT_NEAR(table_db, slider, 0.5) << kBandCentres[band] << " Hz";
    }
}

TEST_F(EqualizerTest, FilterTableSizeAndFlatCases) {
    std::vector<float> table(5000, -1.0f);
    EXPECT_EQ(outGetFilter(table.data(), 5000), 2048);  // P / 2 of the default P = 4096
    EXPECT_EQ(table[2048], -1.0f);
    EXPECT_EQ(outGetFilter(table.data(), 100), 100);
    EXPECT_EQ(outGetFilter(nullptr, 100), 0);

    struct Case {
        const char* name;
        dspDataRec data;
        double atOneKilohertz;  // expected gain
    };
    dspDataRec off = shapedEqualizer();
    off.enabled = 0;
    dspDataRec leftOut = flatEqualizer(true);
    leftOut.gains[4] = 2.0f;
    leftOut.bandSwitch[4] = -1;
    dspDataRec only = leftOut;
    only.bandSwitch[4] = 0;
    const std::vector<Case> cases = {
        {"off", off, 1.0},
        {"flat", flatEqualizer(true), 1.0},
        {"band left out", leftOut, 1.0},
        {"band in use", only, 2.0},
    };
    for (const Case& c : cases) {
        outSetEqualizer(&c.data);
        ASSERT_EQ(outGetFilter(table.data(), 2048), 2048);
        const size_t bin = static_cast<size_t>(std::lround(1000.0 / 22050 * 2048));
        EXPECT_NEAR(table[bin], c.atOneKilohertz, 0.03) << c.name;
        dspDataRec back{};
        outGetEqualizer(&back);
        EXPECT_EQ(std::memcmp(&back, &c.data, sizeof back), 0) << c.name;
    }
}

TEST_F(EqualizerTest, DamagedSettingsKeepTheOutputFinite) {
    dspDataRec eq = flatEqualizer(true);
    eq.preamp = std::numeric_limits<float>::quiet_NaN();
    eq.gains[0] = 0.0f;
    eq.gains[1] = std::numeric_limits<float>::infinity();
    eq.gains[2] = -5.0f;
    eq.gains[3] = 1e30f;
    outSetEqualizer(&eq);
    std::vector<float> table(2048);
    ASSERT_EQ(outGetFilter(table.data(), 2048), 2048);
    for (float gain : table) {
        ASSERT_TRUE(std::isfinite(gain));
        ASSERT_LT(gain, 200.0f);
    }
    std::unique_ptr<FakeDecoder> decoder;
    const int id = start(decoder, sineSource(Format{}, 20000, 100, 0.5));
    ASSERT_TRUE(decoder->waitEndNoticed());
    decoder.reset();
    outCloseStream(id);
    const Wav wav = finish();
    EXPECT_EQ(wav.frames(), 20000u);  // played through the limiter, not stalled
}

// Every sample, times the gain, through every section in turn.
void plainCascade(std::span<const Biquad> sections, std::vector<std::array<double, 2>>& state,
                  std::span<double> samples, size_t channels, double gain) {
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t c = i % channels;
        double x = samples[i] * gain;
        for (size_t s = 0; s < sections.size(); ++s) {
            const Biquad& f = sections[s];
            auto& z = state[s * channels + c];
            const double y = f.b0 * x + z[0];
            z[0] = f.b1 * x - f.a1 * y + z[1];
            z[1] = f.b2 * x - f.a2 * y;
            x = y;
        }
        samples[i] = x;
    }
}

TEST(BiquadKernel, MatchesThePlainCascadeForEveryBlockSectionAndChannelCount) {
    // Strong, overlapping boosts and cuts: twelve sections, state that rings.
    dspDataRec eq = flatEqualizer(true);
    for (int i = 0; i < SV_EQ_BANDS; ++i)
        eq.gains[i] = static_cast<float>(std::pow(10, (i % 2 ? -9.0 : 12.0) / 20));
    const std::vector<Biquad> all = designEqualizer(eq, 44100).sections;
    ASSERT_EQ(all.size(), size_t{SV_EQ_BANDS});

    // Consecutive blocks of these sizes, so that state crosses every kind of
    // boundary: blocks shorter than, as long as and longer than the pipeline.
    const std::vector<size_t> blockFrames = {1, 2, 11, 12, 13, 1023, 1024, 1, 12, 2, 13};
    size_t totalFrames = 0;
    for (size_t n : blockFrames) totalFrames += n;

    constexpr double kPreamp = 0.8;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    for (size_t channels : {size_t{1}, size_t{2}, size_t{6}}) {
        std::vector<double> input(totalFrames * channels);
        for (double& s : input) s = sample(random);
        for (size_t count = 1; count <= all.size(); ++count) {
            const std::span<const Biquad> sections(all.data(), count);
            std::vector<std::array<double, 2>> expectedState(count * channels, {0, 0});
            std::vector<std::array<double, 2>> state = expectedState;
            std::vector<double> expected = input, got = input;
            plainCascade(sections, expectedState, expected, channels, kPreamp);
            size_t at = 0;
            for (size_t n : blockFrames) {
                runBiquads(sections, state, std::span(got).subspan(at, n * channels), channels,
                           kPreamp);
                at += n * channels;
            }
            double worst = 0;
            for (size_t i = 0; i < got.size(); ++i)
                worst = std::max(worst, std::abs(got[i] - expected[i]));
            EXPECT_LT(worst, 1e-9) << channels << " channels, " << count << " sections";
            for (size_t i = 0; i < state.size(); ++i) {
                EXPECT_NEAR(state[i][0], expectedState[i][0], 1e-9) << channels << "/" << count;
                EXPECT_NEAR(state[i][1], expectedState[i][1], 1e-9) << channels << "/" << count;
            }
        }
    }
}

}  // namespace
}  // namespace sv::dsp::test
