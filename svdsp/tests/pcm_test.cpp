// The one PCM rule (svdsp/pcm.h) at its edges, for every width and every
// sample type that reaches it: full scale both ways, just beyond it, ties,
// values too small to count, and NaN. The output library and the decoders
// both convert through these functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "svdsp/pcm.h"

namespace {

using namespace sv;

// The signed value one sample writes at `bits` bits, read back from its bytes.
template <class Sample>
int64_t written(Sample sample, int bits) {
    // Four zeroed bytes hold the widest sample, so the bytes above a narrower width stay zero when
    // the value is assembled below.
    std::byte bytes[4]{};
    switch (bits) {
        case 8:
            pcm::write<8>(sample, bytes);
            // Eight-bit samples are stored with an offset of 128, so subtracting it gives the
            // signed value: byte 0 reads as -128 and byte 255 as 127.
            return std::to_integer<int64_t>(bytes[0]) - 128;
        case 16:
            pcm::write<16>(sample, bytes);
            break;
        case 24:
            pcm::write<24>(sample, bytes);
            break;
        default:
            pcm::write<32>(sample, bytes);
            break;
    }
    uint32_t value = 0;
    // The bytes are assembled little-endian, lowest byte first.
    for (int i = 0; i < bits / 8; ++i) value |= std::to_integer<uint32_t>(bytes[i]) << (8 * i);
    const int unused = 32 - bits;
    // Shifting up to the top of 32 bits and back down as a signed value sign-extends it: at 24
    // bits, 0xFFFFFF becomes -1.
    return static_cast<int32_t>(value << unused) >> unused;
}

TEST(PcmRule, RoundsToNearestEvenAndClampsAtEveryWidth) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double justOver = std::nextafter(1.0, 2.0);
    for (int bits : {8, 16, 24, 32}) {
        // scale is 2^(bits-1), the size of full negative scale: at 16 bits it is 32768, so -1.0
        // gives -32768 while 1.0 clamps to 32767.
        const double scale = std::ldexp(1.0, bits - 1);
        const auto full = static_cast<int64_t>(scale);
        struct Case {
            double sample;
            int64_t expected;
        };
        // Ties at half a step round to even (0.5, 1.5 and 2.5 steps give 0, 2 and 2), 0.49 and
        // 0.51 steps sit either side of the tie, and anything past full scale, including infinity,
        // clamps.
        const std::vector<Case> cases = {
            {-1.0, -full},     {1.0, full - 1},   {justOver, full - 1},  {-justOver, -full},
            {2.0, full - 1},   {-2.0, -full},     {kInfinity, full - 1}, {-kInfinity, -full},
            {kNaN, 0},         {0.0, 0},          {1e-300, 0},           {-1e-300, 0},
            {0.49 / scale, 0}, {0.51 / scale, 1}, {0.5 / scale, 0},      {1.5 / scale, 2},
            {2.5 / scale, 2},  {-0.5 / scale, 0}, {-1.5 / scale, -2},    {-2.5 / scale, -2},
            {0.5, full / 2},   {-0.5, -full / 2},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(written(c.sample, bits), c.expected) << c.sample << " at " << bits << " bits";
            // Every case is a float too, apart from what a float cannot hold.
            const auto narrow = static_cast<float>(c.sample);
            // Only values that survive narrowing exactly are repeated as floats: 1e-300 and
            // justOver change as floats and are skipped, while NaN, never equal to itself, is let
            // through by name.
            if (static_cast<double>(narrow) == c.sample || std::isnan(c.sample)) {
                EXPECT_EQ(written(narrow, bits), c.expected)
                    << "float " << c.sample << " at " << bits << " bits";
            }
        }
    }
}

TEST(PcmRule, NarrowsInt32SamplesByTheSameRule) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (int bits : {8, 16, 24}) {
        // One step is one unit of the narrower sample expressed in int32: 65536 at 16 bits, so
        // step/2 is the tie that rounds to 0 and step/2 + 1 rounds up to 1.
        const int32_t step = int32_t{1} << (32 - bits);  // one step of the narrower sample
        const int64_t full = int64_t{1} << (bits - 1);
        struct Case {
            int32_t sample;
            int64_t expected;
        };
        for (const Case& c : std::vector<Case>{
                 {kMin, -full},
                 {kMax, full - 1},
                 {0, 0},
                 {-1, 0},
                 {step / 2 - 1, 0},
                 {step / 2, 0},
                 {step / 2 + 1, 1},
                 {3 * step / 2, 2},
                 {5 * step / 2, 2},
                 {-step / 2, 0},
                 {-3 * step / 2, -2},
             })
            EXPECT_EQ(written(c.sample, bits), c.expected)
                << std::hex << c.sample << " at " << std::dec << bits << " bits";
    }
    // At 32 bits an int32 sample is written unchanged.
    for (int32_t sample : {kMin, kMax, -1, 0, 0x12345678}) EXPECT_EQ(written(sample, 32), sample);
}

TEST(PcmRule, ReadsBackWhatItWrites) {
    std::byte bytes[4];
    for (int32_t value : {-128, -1, 0, 1, 127}) {
        pcm::store<8>(value, bytes);
        // read<8> gives value / 128, so -128 reads as exactly -1.0 and 127 as 127/128.
        EXPECT_EQ(pcm::read<8>(bytes), value / 128.0);
    }
    for (int32_t value : {-8388608, -2, 0, 3, 8388607}) {
        pcm::store<24>(value, bytes);
        EXPECT_EQ(pcm::read<24>(bytes), value / 8388608.0);
        // Quantising what read<24> returns gives back the stored integer, so reading and
        // quantising undo each other exactly.
        EXPECT_EQ(pcm::quantise<24>(pcm::read<24>(bytes)), value);
    }
}

TEST(PcmRule, MapsChannelsAndRoundsIntegerMeans) {
    struct Case {
        std::vector<double> in;
        int outChannels;
        std::vector<double> out;
    };
    // With three inputs to two outputs, output 0 averages inputs 0 and 2 ((0.5 + 0.25) / 2 =
    // 0.375) and output 1 takes input 1 alone.
    for (const Case& c : std::vector<Case>{
             {{0.5}, 2, {0.5, 0.5}},                        // mono to every channel
             {{0.5, -0.25}, 1, {0.125}},                    // mean to mono
             {{0.5, -0.25}, 4, {0.5, -0.25, 0.5, -0.25}},   // more channels repeat
             {{0.5, -0.25, 0.25, 0.75}, 2, {0.375, 0.25}},  // i % 2 averaged
             {{0.5, -0.25, 0.25}, 2, {0.375, -0.25}},
         }) {
        std::vector<double> out(static_cast<size_t>(c.outChannels));
        pcm::mapFrame(c.in.data(), static_cast<int>(c.in.size()), out.data(), c.outChannels);
        EXPECT_EQ(out, c.out) << c.in.size() << " to " << c.outChannels;
    }
    struct IntegerCase {
        std::vector<int32_t> in;
        int32_t mean;
    };
    // Integer means round to nearest with ties to even: 1.5 gives 2, 2.5 gives 2, -1.5 and -2.5
    // give -2, 4/3 gives 1; two int32 maxima average to the maximum, so the sum does not overflow.
    for (const IntegerCase& c : std::vector<IntegerCase>{
             {{1, 2}, 2},
             {{2, 3}, 2},
             {{-1, -2}, -2},
             {{-3, -2}, -2},
             {{1, 1, 2}, 1},
             {{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
              std::numeric_limits<int32_t>::max()},
         }) {
        int32_t out = 0;
        pcm::mapFrame(c.in.data(), static_cast<int>(c.in.size()), &out, 1);
        EXPECT_EQ(out, c.mean) << c.in[0] << ", " << c.in[1];
    }
}

}  // namespace
