// PCM in and out of the mixing bus, by the rule of svdsp/pcm.h. The bus
// holds doubles in -1 ... 1, so 8-, 16-, 24- and 32-bit samples make the
// round trip bit-exact; only the way out rounds and clamps.
// The loops over whole blocks read and write one sample depth at a time, with
// no call and no branch per sample, so that the compiler can vectorise them
// (this file is built without errno from the maths functions and without
// floating-point traps, which lets comparisons become selects).
#include "svdsp/internal.h"
#include "svdsp/pcm.h"

namespace sv::dsp {

namespace {

double readSample(const std::byte* p, int bits) {
    switch (bits) {
        case 8:
            return pcm::read<8>(p);
        case 16:
            return pcm::read<16>(p);
        case 24:
            return pcm::read<24>(p);
        default:
            return pcm::read<32>(p);
    }
}

template <int Bits>
void readSamples(const std::byte* bytes, size_t count, double* out) {
    for (size_t i = 0; i < count; ++i) out[i] = pcm::read<Bits>(bytes + i * (Bits / 8));
}

template <int Bits>
[[gnu::always_inline]] inline void writeSamples(std::span<const double> samples, std::byte* out) {
    for (size_t i = 0; i < samples.size(); ++i) pcm::write<Bits>(samples[i], out + i * (Bits / 8));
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

void decodePcm(std::span<const std::byte> bytes, Format from, int outChannels,
               std::vector<double>& out) {
    const size_t frameBytes = static_cast<size_t>(from.frameBytes());
    if (frameBytes == 0) return;
    const size_t frames = bytes.size() / frameBytes;
    const size_t start = out.size();
    out.resize(start + frames * static_cast<size_t>(outChannels));
    if (from.channels == outChannels) {
        const size_t count = frames * static_cast<size_t>(outChannels);
        double* to = out.data() + start;
        switch (from.bits) {
            case 8:
                return readSamples<8>(bytes.data(), count, to);
            case 16:
                return readSamples<16>(bytes.data(), count, to);
            case 24:
                return readSamples<24>(bytes.data(), count, to);
            default:
                return readSamples<32>(bytes.data(), count, to);
        }
    }
    const size_t bytesPerSample = static_cast<size_t>(from.bits / 8);
    std::array<double, 8> in{};
    for (size_t f = 0; f < frames; ++f) {
        const std::byte* frame = bytes.data() + f * frameBytes;
        for (int c = 0; c < from.channels; ++c)
            in[c] = readSample(frame + c * bytesPerSample, from.bits);
        pcm::mapFrame(in.data(), from.channels, out.data() + start + f * outChannels, outChannels);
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
