// PCM in and out of the mixing bus. The bus holds doubles in -1 ... 1, so
// 8-, 16-, 24- and 32-bit samples make the round trip bit-exact; only the
// way out rounds and clamps. 8-bit PCM is unsigned, the rest signed
// little-endian, as in WAV files.
// The loops over whole blocks read and write one sample depth at a time, with
// no call and no branch per sample, so that the compiler can vectorise them
// (this file is built without errno from the maths functions and without
// floating-point traps, which lets comparisons become selects).
#include <algorithm>
#include <bit>
#include <cstring>

#include "svdsp/internal.h"

namespace sv::dsp {

namespace {

template <int Bits>
double readSample(const std::byte* p) {
    const auto u = [p](int i) { return static_cast<uint32_t>(p[i]); };
    if constexpr (Bits == 8) {
        return (static_cast<int>(u(0)) - 128) / 128.0;
    } else if constexpr (Bits == 16) {
        if constexpr (std::endian::native == std::endian::little) {
            int16_t v;
            std::memcpy(&v, p, sizeof v);
            return v / 32768.0;
        }
        return static_cast<int16_t>(u(0) | u(1) << 8) / 32768.0;
    } else if constexpr (Bits == 24) {
        const int32_t v = static_cast<int32_t>(u(0) << 8 | u(1) << 16 | u(2) << 24) >> 8;
        return v / 8388608.0;
    } else {
        return static_cast<int32_t>(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24) / 2147483648.0;
    }
}

double readSample(const std::byte* p, int bits) {
    switch (bits) {
        case 8:
            return readSample<8>(p);
        case 16:
            return readSample<16>(p);
        case 24:
            return readSample<24>(p);
        default:
            return readSample<32>(p);
    }
}

template <int Bits>
void readSamples(const std::byte* pcm, size_t count, double* out) {
    for (size_t i = 0; i < count; ++i) out[i] = readSample<Bits>(pcm + i * (Bits / 8));
}

template <int Bits>
[[gnu::always_inline]] inline void writeSamples(std::span<const double> samples, std::byte* out) {
    constexpr auto scale = static_cast<double>(int64_t{1} << (Bits - 1));
    constexpr size_t width = Bits / 8;
    if constexpr (Bits == 16 && std::endian::native == std::endian::little) {
        for (size_t i = 0; i < samples.size(); ++i) {
            const auto v = static_cast<int16_t>(quantise(samples[i], scale));
            std::memcpy(out + i * width, &v, width);
        }
    } else {
        for (size_t i = 0; i < samples.size(); ++i) {
            int32_t v = quantise(samples[i], scale);
            if constexpr (Bits == 8) v += 128;
            const auto u = static_cast<uint32_t>(v);
            for (size_t b = 0; b < width; ++b)
                out[i * width + b] = static_cast<std::byte>(u >> (8 * b) & 0xff);
        }
    }
}

// One output frame from one input frame: mono spreads to every channel, a
// mono output takes the mean, otherwise channels map one to one.
void mapChannels(const double* in, int inChannels, double* out, int outChannels) {
    if (inChannels == outChannels) {
        std::copy_n(in, outChannels, out);
    } else if (inChannels == 1) {
        std::fill_n(out, outChannels, in[0]);
    } else if (outChannels == 1) {
        double sum = 0;
        for (int c = 0; c < inChannels; ++c) sum += in[c];
        out[0] = sum / inChannels;
    } else {
        for (int c = 0; c < outChannels; ++c) out[c] = c < inChannels ? in[c] : 0.0;
    }
}

}  // namespace

bool isValidRate(int rate) {
    return rate >= 8000 && rate <= 384000;
}
bool isValidChannels(int channels) {
    return channels >= 1 && channels <= 8;
}
bool isValidBits(int bits) {
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

void decodePcm(std::span<const std::byte> pcm, Format from, int outChannels,
               std::vector<double>& out) {
    const size_t frameBytes = static_cast<size_t>(from.frameBytes());
    if (frameBytes == 0) return;
    const size_t frames = pcm.size() / frameBytes;
    const size_t start = out.size();
    out.resize(start + frames * static_cast<size_t>(outChannels));
    if (from.channels == outChannels) {
        const size_t count = frames * static_cast<size_t>(outChannels);
        double* to = out.data() + start;
        switch (from.bits) {
            case 8:
                return readSamples<8>(pcm.data(), count, to);
            case 16:
                return readSamples<16>(pcm.data(), count, to);
            case 24:
                return readSamples<24>(pcm.data(), count, to);
            default:
                return readSamples<32>(pcm.data(), count, to);
        }
    }
    const size_t bytesPerSample = static_cast<size_t>(from.bits / 8);
    std::array<double, 8> in{};
    for (size_t f = 0; f < frames; ++f) {
        const std::byte* frame = pcm.data() + f * frameBytes;
        for (int c = 0; c < from.channels; ++c)
            in[c] = readSample(frame + c * bytesPerSample, from.bits);
        mapChannels(in.data(), from.channels, out.data() + start + f * outChannels, outChannels);
    }
}

namespace {

// Every block the sink writes goes through here: built also for the
// processors with AVX2, where the loops take four samples at a time, and
// picked once by what the processor has.
[[gnu::always_inline]] inline void writeAnyWidth(std::span<const double> samples, int bits,
                                                 std::byte* to) {
    switch (bits) {
        case 8:
            return writeSamples<8>(samples, to);
        case 16:
            return writeSamples<16>(samples, to);
        case 24:
            return writeSamples<24>(samples, to);
        default:
            return writeSamples<32>(samples, to);
    }
}

#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
void writeBlockAvx2(std::span<const double> samples, int bits, std::byte* to) {
    writeAnyWidth(samples, bits, to);
}

void writeBlockBaseline(std::span<const double> samples, int bits, std::byte* to) {
    writeAnyWidth(samples, bits, to);
}

void writeBlock(std::span<const double> samples, int bits, std::byte* to) {
    using Writer = void (*)(std::span<const double>, int, std::byte*);
    static const Writer writer = []() -> Writer {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return writeBlockAvx2;
#endif
        return writeBlockBaseline;
    }();
    writer(samples, bits, to);
}

}  // namespace

void encodePcm(std::span<const double> samples, int bits, std::vector<std::byte>& out) {
    const size_t pos = out.size();
    out.resize(pos + samples.size() * static_cast<size_t>(bits / 8));
    writeBlock(samples, bits, out.data() + pos);
}

}  // namespace sv::dsp
