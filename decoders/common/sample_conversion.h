// Our own conversion of decoded samples to the output's channels and sample
// width, by the one PCM rule of the output library (svdsp/pcm.h). Samples are
// interleaved; float samples are full scale at 1.0, int32 samples at 2^31.
// Conversions round to the nearest value (ties to even) and saturate; they
// never dither, so a source as wide as the output passes unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sv::decoders {

// Maps the whole frames of `in` (`inChannels` channels) to `outChannels`,
// replacing `out`. Mono is copied to every channel; to mono, all channels are
// averaged; otherwise output channel c takes the average of the input channels
// i with i % outChannels == c (fewer channels) or input channel c % inChannels
// (more).
template <class Sample>
void mixChannels(std::span<const Sample> in, int inChannels, int outChannels,
                 std::vector<Sample>& out);

// Writes the samples as little-endian PCM of `bits` bits (8 unsigned, 16,
// 24 packed, 32 signed) to `out`, which holds samples.size() * bits / 8 bytes.
template <class Sample>
void packSamples(std::span<const Sample> samples, int bits, std::byte* out);

// Float samples as int32 at full scale, rounded and saturated.
void floatToInt32(std::span<const float> in, int32_t* out);

}  // namespace sv::decoders
