// PCM samples in and out of floating point, and the mapping of a frame to
// another channel count: the one rule for both, used by the output library
// (its mixing bus) and by the decoders (their packing to the format the
// engine asks for). It lives beside the output format it serves rather than
// in platform/, which stands in for the operating system's services; being
// header-only, the decoder modules include it without linking the output
// library.
//
// The rule:
// - Full scale of a `Bits`-bit sample is 2^(Bits-1): integer v reads as
//   v / 2^(Bits-1), so 8-, 16-, 24- and 32-bit samples make the round trip
//   through a double bit-exact. The scale is the same both ways (not
//   2^(Bits-1) - 1 one way), so +1.0 is one step above the largest value.
// - Out to integers: x * 2^(Bits-1), rounded to the nearest whole number with
//   ties to even (as nearbyint in the default rounding mode: no bias, and
//   what floating point does anyway), then clamped to
//   -2^(Bits-1) ... 2^(Bits-1) - 1. A NaN gives silence (0). No dither.
// - An int32 sample is full scale at 2^31, like a 32-bit one, and narrows by
//   the same rule (as its exact double would; narrow() does it in integers).
// - 8-bit PCM is unsigned (offset 128), the rest signed; all little-endian,
//   24 bits packed in 3 bytes, as in WAV files.
// - Channels: equal counts copy; mono goes to every channel; to fewer
//   channels, output channel c is the mean of the input channels i with
//   i % out == c (so mono is the mean of all); to more, output channel c
//   repeats input channel c % in. Means of integer samples round as above.
//
// The per-sample functions have no call and no branch, so that loops over
// blocks vectorise; the files that run such loops build without errno from
// the maths functions and without floating-point traps (see their
// CMakeLists.txt), which lets the comparisons become selects.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace sv::pcm {

template <int Bits>
inline constexpr double kFullScale = static_cast<double>(int64_t{1} << (Bits - 1));

// Nearest whole number, ties to even, as nearbyint in the default rounding
// mode: adding 1.5 * 2^52 leaves no bits below the units. Plain arithmetic,
// as the baseline processor has no rounding instruction, so that loops
// around it vectorise and no call is made per sample. Exact for |x| < 2^51.
inline double roundToEven(double x) {
    constexpr double kShifter = 0x1.8p52;
    return (x + kShifter) - kShifter;
}

// `sample` (full scale 1.0) as a signed `Bits`-bit value by the rule above.
// Clamping before rounding gives the same result, as the limits are whole
// numbers, and keeps the rounding exact.
template <int Bits>
inline int32_t quantise(double sample) {
    constexpr double scale = kFullScale<Bits>;
    double scaled = sample * scale;
    scaled = scaled == scaled ? scaled : 0.0;
    scaled = scaled < -scale ? -scale : scaled;
    scaled = scaled > scale - 1 ? scale - 1 : scaled;
    return static_cast<int32_t>(roundToEven(scaled));
}

// An int32 sample (full scale 2^31) as a signed `Bits`-bit value: the rule
// of quantise() on the exact double sample / 2^31, in 32-bit integers, where
// the loops take four samples at a time. The kept part goes up by one when
// the dropped part is over half a step, or exactly half and the kept part
// odd; only the top can then overflow.
template <int Bits>
inline int32_t narrow(int32_t sample) {
    if constexpr (Bits == 32) {
        return sample;
    } else {
        constexpr int shift = 32 - Bits;
        constexpr int32_t half = int32_t{1} << (shift - 1);
        constexpr int32_t largest = (int32_t{1} << (Bits - 1)) - 1;
        const int32_t kept = sample >> shift;
        const int32_t dropped = sample & ((int32_t{1} << shift) - 1);
        const int32_t rounded = kept + (dropped + (kept & 1) > half ? 1 : 0);
        return rounded < largest ? rounded : largest;
    }
}

// Writes a signed `Bits`-bit value as PCM at `out`.
template <int Bits>
inline void store(int32_t value, std::byte* out) {
    if constexpr (Bits == 8) {
        out[0] = static_cast<std::byte>(static_cast<uint8_t>(value + 128));
    } else if constexpr (Bits == 16 && std::endian::native == std::endian::little) {
        const auto value16 = static_cast<int16_t>(value);
        std::memcpy(out, &value16, sizeof value16);
    } else if constexpr (Bits == 32 && std::endian::native == std::endian::little) {
        std::memcpy(out, &value, sizeof value);
    } else {
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < Bits / 8; ++i)
            out[i] = static_cast<std::byte>(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

// One sample, float or int32, written as `Bits`-bit PCM at `out`.
template <int Bits, class Sample>
inline void write(Sample sample, std::byte* out) {
    if constexpr (std::is_integral_v<Sample>) {
        static_assert(std::is_same_v<Sample, int32_t>);
        store<Bits>(narrow<Bits>(sample), out);
    } else {
        store<Bits>(quantise<Bits>(static_cast<double>(sample)), out);
    }
}

// The `Bits`-bit PCM sample at `in`, full scale 1.0.
template <int Bits>
inline double read(const std::byte* in) {
    const auto u = [in](int i) { return static_cast<uint32_t>(in[i]); };
    if constexpr (Bits == 8) {
        return (static_cast<int>(u(0)) - 128) / kFullScale<8>;
    } else if constexpr (Bits == 16 && std::endian::native == std::endian::little) {
        int16_t v;
        std::memcpy(&v, in, sizeof v);
        return v / kFullScale<16>;
    } else if constexpr (Bits == 16) {
        return static_cast<int16_t>(u(0) | u(1) << 8) / kFullScale<16>;
    } else if constexpr (Bits == 24) {
        return (static_cast<int32_t>(u(0) << 8 | u(1) << 16 | u(2) << 24) >> 8) / kFullScale<24>;
    } else {
        return static_cast<int32_t>(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24) / kFullScale<32>;
    }
}

// The mean of `count` samples whose sum is `sum`, in the sample's type.
template <class Sample>
inline Sample mean(double sum, int count) {
    const double value = sum / count;
    if constexpr (std::is_integral_v<Sample>)
        return static_cast<Sample>(roundToEven(value));
    else
        return static_cast<Sample>(value);
}

// One frame of `inChannels` samples as `outChannels` samples, by the rule above.
template <class Sample>
inline void mapFrame(const Sample* in, int inChannels, Sample* out, int outChannels) {
    if (inChannels == outChannels) {
        for (int c = 0; c < outChannels; ++c) out[c] = in[c];
    } else if (inChannels == 1) {
        for (int c = 0; c < outChannels; ++c) out[c] = in[0];
    } else if (outChannels == 1) {  // the common case of the rule below
        double sum = 0;
        for (int i = 0; i < inChannels; ++i) sum += in[i];
        out[0] = mean<Sample>(sum, inChannels);
    } else if (outChannels > inChannels) {
        for (int c = 0; c < outChannels; ++c) out[c] = in[c % inChannels];
    } else {
        for (int c = 0; c < outChannels; ++c) {
            double sum = 0;
            int count = 0;
            for (int i = c; i < inChannels; i += outChannels, ++count) sum += in[i];
            out[c] = mean<Sample>(sum, count);
        }
    }
}

}  // namespace sv::pcm
