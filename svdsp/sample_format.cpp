// PCM in and out of the mixing bus. The bus holds doubles in -1 ... 1, so
// 8-, 16-, 24- and 32-bit samples make the round trip bit-exact; only the
// way out rounds and clamps. 8-bit PCM is unsigned, the rest signed
// little-endian, as in WAV files.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "svdsp/internal.h"

namespace sv::dsp {

namespace {

double fullScale(int bits) {
    return std::ldexp(1.0, bits - 1);
}

double readSample(const std::byte* p, int bits) {
    const auto u = [p](int i) { return static_cast<uint32_t>(p[i]); };
    switch (bits) {
        case 8:
            return (static_cast<int>(u(0)) - 128) / 128.0;
        case 16:
            return static_cast<int16_t>(u(0) | u(1) << 8) / 32768.0;
        case 24: {
            int32_t v = static_cast<int32_t>(u(0) << 8 | u(1) << 16 | u(2) << 24) >> 8;
            return v / 8388608.0;
        }
        default:
            return static_cast<int32_t>(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24) / 2147483648.0;
    }
}

int64_t quantise(double sample, double scale) {
    const double scaled = std::nearbyint(sample * scale);
    return static_cast<int64_t>(std::clamp(scaled, -scale, scale - 1));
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
    const size_t bytesPerSample = static_cast<size_t>(from.bits / 8);
    std::array<double, 8> in{};
    const size_t start = out.size();
    out.resize(start + frames * static_cast<size_t>(outChannels));
    for (size_t f = 0; f < frames; ++f) {
        const std::byte* frame = pcm.data() + f * frameBytes;
        for (int c = 0; c < from.channels; ++c)
            in[c] = readSample(frame + c * bytesPerSample, from.bits);
        mapChannels(in.data(), from.channels, out.data() + start + f * outChannels, outChannels);
    }
}

void encodePcm(std::span<const double> samples, int bits, std::vector<std::byte>& out) {
    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    const double scale = fullScale(bits);
    size_t pos = out.size();
    out.resize(pos + samples.size() * bytesPerSample);
    for (double sample : samples) {
        int64_t v = quantise(sample, scale);
        if (bits == 8) v += 128;
        const auto u = static_cast<uint32_t>(v);
        for (size_t i = 0; i < bytesPerSample; ++i)
            out[pos++] = static_cast<std::byte>(u >> (8 * i) & 0xff);
    }
}

int16_t toInt16(double sample) {
    return static_cast<int16_t>(quantise(sample, 32768.0));
}

}  // namespace sv::dsp
