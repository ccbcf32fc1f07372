// The PCM format a decoder delivers: the rate, channel count and sample width
// of the read record. Formats outside these limits are refused, never guessed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sv::decoders {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 32;

struct OutputFormat {
    int rate = 0;
    int channels = 0;
    int bits = 0;  // 8 (unsigned), 16, 24 (packed) or 32, little-endian

    bool operator==(const OutputFormat&) const = default;
};

constexpr bool isDeliverable(const OutputFormat& format) {
    return format.rate >= kMinRate && format.rate <= kMaxRate && format.channels >= 1 &&
           format.channels <= kMaxChannels &&
           (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
}

constexpr size_t frameBytes(const OutputFormat& format) {
    return static_cast<size_t>(format.channels) * static_cast<size_t>(format.bits / 8);
}

// A source's own rate and channel count are usable when they are in range too.
constexpr bool isUsableSource(long rate, long channels) {
    return rate >= kMinRate && rate <= kMaxRate && channels >= 1 && channels <= kMaxChannels;
}

}  // namespace sv::decoders
