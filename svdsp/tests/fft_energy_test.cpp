// IntFFTEnergy: a sine lands on its bin at the documented level in its own
// channel only, bins mirror about n / 2, every energy stays within 0 ... 255
// (prepareVis keeps only the low byte), and bad arguments change nothing.
#include "svdsp/tests/dsp_test_support.h"

namespace sv::dsp::test {
namespace {

// Builds n interleaved left/right pairs: the left slot (even index) holds a sine making exactly
// `bin` whole cycles over n samples, and the right slot stays zero; with n = 512 and bin = 40 the
// sine fills bin 40 and spreads nowhere else.
std::vector<int32_t> sinePairs(int n, int bin, double amplitude) {
    std::vector<int32_t> pairs(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pairs[2 * i] =
            static_cast<int32_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * bin * i / n)));
    return pairs;
}

TEST(SpectrumTest, SineLandsOnItsBinInItsChannel) {
    struct Case {
        int n, bin;
        double amplitude;
        int32_t energy;
    };
    const std::vector<Case> cases = {
        {512, 40, 1.0, 64},
        {1024, 100, 1.0, 64},
        {2048, 7, 10 * std::pow(10, -30.0 / 20) / 10, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<int32_t> pairs = sinePairs(c.n, c.bin, c.amplitude);
        IntFFTEnergy(c.n, pairs.data());
        EXPECT_NEAR(pairs[2 * c.bin], c.energy, 1);
        int32_t loudestOther = 0;
        for (int k = 0; k <= c.n / 2; ++k) {
            EXPECT_EQ(pairs[2 * k + 1], 0) << "right channel, bin " << k;
            // Bins within two of the sine's own bin are left out, so a little spread around it is
            // allowed.
            if (std::abs(k - c.bin) > 2) loudestOther = std::max(loudestOther, pairs[2 * k]);
        }
        EXPECT_LT(loudestOther, c.energy / 2);
        for (int k = 1; k < c.n / 2; ++k) EXPECT_EQ(pairs[2 * k], pairs[2 * (c.n - k)]);
    }
}

TEST(SpectrumTest, EnergiesStayWithinAByteAndBadArgumentsAreIgnored) {
    std::vector<int32_t> extreme(2 * 512);
    // Both channels swing between the int32 extremes every other pair, the strongest input
    // possible.
    for (size_t i = 0; i < extreme.size(); ++i)
        extreme[i] =
            (i / 2) % 2 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    IntFFTEnergy(512, extreme.data());
    for (int32_t e : extreme) {
        EXPECT_GE(e, 0);
        EXPECT_LE(e, 255);
    }
    std::vector<int32_t> untouched(8, 12345);
    // Zero, negative and oversized lengths and a null buffer must all return without writing.
    IntFFTEnergy(0, untouched.data());
    IntFFTEnergy(-4, untouched.data());
    IntFFTEnergy(1 << 20, untouched.data());
    IntFFTEnergy(4, nullptr);
    EXPECT_EQ(untouched, std::vector<int32_t>(8, 12345));
}

}  // namespace
}  // namespace sv::dsp::test
