// Channel mapping and sample packing for both working sample types. The
// packing loops are specialised per width: they run for every sample played.
#include "decoders/common/sample_conversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sv::decoders {

namespace {

template <class Sample>
using Accumulator = std::conditional_t<std::is_floating_point_v<Sample>, double, int64_t>;

template <int Bits>
constexpr int64_t kMaxValue = (int64_t(1) << (Bits - 1)) - 1;

// Up to 24 bits a float holds every output value exactly, so the scaling and
// rounding stay in float, where the loops vectorise; 32 bits need a double.
template <int Bits>
int32_t quantize(float sample) {
    using Wide = std::conditional_t<(Bits < 32), float, double>;
    constexpr Wide scale = Wide(int64_t(1) << (Bits - 1));
    Wide value = Wide(sample) * scale;
    if (std::isnan(value)) return 0;
    value = std::clamp(value, -scale, scale - Wide(1));
    return static_cast<int32_t>(std::lrint(value));
}

template <int Bits>
int32_t quantize(int32_t sample) {
    if constexpr (Bits == 32) {
        return sample;
    } else {
        constexpr int shift = 32 - Bits;
        const int64_t rounded = (int64_t(sample) + (int64_t(1) << (shift - 1))) >> shift;
        return static_cast<int32_t>(std::min(rounded, kMaxValue<Bits>));
    }
}

template <int Bits>
void store(int32_t value, std::byte* out) {
    if constexpr (Bits == 8) {
        out[0] = std::byte(uint8_t(value + 128));
    } else if constexpr (Bits == 16 && std::endian::native == std::endian::little) {
        const auto narrow = static_cast<int16_t>(value);
        std::memcpy(out, &narrow, sizeof narrow);
    } else {
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < Bits / 8; ++i) out[i] = std::byte(uint8_t(bits >> (8 * i)));
    }
}

template <int Bits, class Sample>
void packAs(std::span<const Sample> samples, std::byte* out) {
    for (const Sample sample : samples) {
        store<Bits>(quantize<Bits>(sample), out);
        out += Bits / 8;
    }
}

template <class Sample>
Sample average(Accumulator<Sample> sum, int count) {
    return static_cast<Sample>(sum / count);
}

}  // namespace

template <class Sample>
void mixChannels(std::span<const Sample> in, int inChannels, int outChannels,
                 std::vector<Sample>& out) {
    const size_t frames = in.size() / size_t(inChannels);
    out.resize(frames * size_t(outChannels));
    if (inChannels == outChannels) {
        std::copy(in.begin(), in.begin() + ptrdiff_t(out.size()), out.begin());
        return;
    }
    for (size_t frame = 0; frame < frames; ++frame) {
        const Sample* source = in.data() + frame * size_t(inChannels);
        Sample* target = out.data() + frame * size_t(outChannels);
        for (int c = 0; c < outChannels; ++c) {
            if (inChannels == 1) {
                target[c] = source[0];
            } else if (outChannels > inChannels) {
                target[c] = source[c % inChannels];
            } else {
                Accumulator<Sample> sum = 0;
                int count = 0;
                for (int i = c; i < inChannels; i += outChannels, ++count) sum += source[i];
                target[c] = average<Sample>(sum, count);
            }
        }
    }
}

template <class Sample>
void packSamples(std::span<const Sample> samples, int bits, std::byte* out) {
    switch (bits) {
        case 8:
            return packAs<8>(samples, out);
        case 16:
            return packAs<16>(samples, out);
        case 24:
            return packAs<24>(samples, out);
        case 32:
            return packAs<32>(samples, out);
        default:
            return;
    }
}

void floatToInt32(std::span<const float> in, int32_t* out) {
    for (const float sample : in) *out++ = quantize<32>(sample);
}

template void mixChannels<float>(std::span<const float>, int, int, std::vector<float>&);
template void mixChannels<int32_t>(std::span<const int32_t>, int, int, std::vector<int32_t>&);
template void packSamples<float>(std::span<const float>, int, std::byte*);
template void packSamples<int32_t>(std::span<const int32_t>, int, std::byte*);

}  // namespace sv::decoders
