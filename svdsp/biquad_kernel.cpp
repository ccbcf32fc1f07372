// The equaliser's inner loop: a cascade of biquad sections (transposed
// direct form II, double precision) over an interleaved block, the state of
// every section and channel carried from block to block.
// Rules kept: no added latency (each block comes out filtered in place, as
// if every sample went through every section in turn) and no state lost
// between blocks, so the result differs from the plain cascade only in
// rounding (this file may fuse multiply-adds).
//
// Within one sample the sections form a chain of dependent multiply-adds, so
// running them in order is bound by latency. Mono and stereo therefore run
// as a wavefront: at step t, section s works on sample t - s, so all sections
// of a step are independent and fill whole vectors, lanes (section, channel);
// handing a section's output to the next one is a shift by the channel
// count across the lanes. The pipeline fills at the start of each block and
// drains at its end, where the sections not yet (or no longer) working keep
// their state. Other channel counts take the sections four at a time.
#include <algorithm>

#include "svdsp/internal.h"

namespace sv::dsp {

namespace {

template <size_t Lanes>
struct VectorOf;
template <>
struct VectorOf<2> {
    using type = double __attribute__((vector_size(16)));
};
template <>
struct VectorOf<4> {
    using type = double __attribute__((vector_size(32)));
};

using State = std::array<double, 2>;

// The lanes of a wavefront: coefficients, state and last output, `Vectors`
// vectors of `Lanes` lanes (section, channel) in the order of the state
// array, the lanes past the last section padded with sections that pass
// samples unchanged.
template <size_t Lanes, size_t Channels, size_t Vectors>
struct Wavefront {
    using Vec = typename VectorOf<Lanes>::type;
    static constexpr size_t kDepth = Vectors * Lanes / Channels;  // sections, padding included

    std::array<Vec, Vectors> b0, b1, b2, a1, a2, z0, z1, y, section;

    [[gnu::always_inline]] inline Wavefront(const Biquad* filters, size_t count,
                                            const State* state) {
#pragma GCC unroll 8
        for (size_t v = 0; v < Vectors; ++v)
            for (size_t i = 0; i < Lanes; ++i) {
                const size_t lane = v * Lanes + i;
                const bool used = lane < count * Channels;
                const Biquad f = used ? filters[lane / Channels] : Biquad{};
                b0[v][i] = f.b0;
                b1[v][i] = f.b1;
                b2[v][i] = f.b2;
                a1[v][i] = f.a1;
                a2[v][i] = f.a2;
                z0[v][i] = used ? state[lane][0] : 0.0;
                z1[v][i] = used ? state[lane][1] : 0.0;
                y[v][i] = 0.0;
                section[v][i] = static_cast<double>(lane / Channels);
            }
    }

    [[gnu::always_inline]] inline void save(size_t count, State* state) const {
        for (size_t lane = 0; lane < count * Channels; ++lane)
            state[lane] = {z0[lane / Lanes][lane % Lanes], z1[lane / Lanes][lane % Lanes]};
    }

    // `high` moved up by one section: its top lanes, then `low`'s others.
    [[gnu::always_inline]] static inline void shift(const Vec& low, const Vec& high, Vec& out) {
        constexpr int n = static_cast<int>(Lanes), c = static_cast<int>(Channels);
        if constexpr (Lanes == 4)
            out = __builtin_shufflevector(low, high, n - c, n - c + 1, n - c + 2, n - c + 3);
        else
            out = __builtin_shufflevector(low, high, n - c, n - c + 1);
    }

    // One step: section s takes section s - 1's output of the step before;
    // the first takes `in` (the frame in the top lanes). With `Partial`, only
    // the sections whose sample lies in the block change their state.
    template <bool Partial>
    [[gnu::always_inline]] inline void step(const Vec& in, size_t t, size_t frames) {
        std::array<Vec, Vectors> x;
        shift(in, y[0], x[0]);
#pragma GCC unroll 8
        for (size_t v = 1; v < Vectors; ++v) shift(y[v - 1], y[v], x[v]);
        const double now = static_cast<double>(t);
        const double oldest = now - static_cast<double>(frames);
#pragma GCC unroll 8
        for (size_t v = 0; v < Vectors; ++v) {
            const Vec out = b0[v] * x[v] + z0[v];
            // b1 x + z1 does not wait for the output, so the next sample's
            // output waits for two multiply-adds, not three.
            const Vec nextZ0 = (b1[v] * x[v] + z1[v]) - a1[v] * out;
            const Vec nextZ1 = b2[v] * x[v] - a2[v] * out;
            y[v] = out;
            if constexpr (Partial) {
                const auto working = (section[v] <= now) & (section[v] > oldest);
                z0[v] = working ? nextZ0 : z0[v];
                z1[v] = working ? nextZ1 : z1[v];
            } else {
                z0[v] = nextZ0;
                z1[v] = nextZ1;
            }
        }
    }

    // The frame the first section takes at step t, times `gain` (silence
    // once drained).
    [[gnu::always_inline]] inline void frameAt(const double* samples, size_t t, size_t frames,
                                               double gain, Vec& in) const {
        in = Vec{};
        if (t < frames)
            for (size_t c = 0; c < Channels; ++c)
                in[Lanes - Channels + c] = samples[t * Channels + c] * gain;
    }

    // The last section's output of step t is sample t - (kDepth - 1).
    [[gnu::always_inline]] inline void emit(double* samples, size_t t) const {
        if (t + 1 < kDepth) return;
        double* frame = samples + (t + 1 - kDepth) * Channels;
        for (size_t c = 0; c < Channels; ++c) frame[c] = y[Vectors - 1][Lanes - Channels + c];
    }

    [[gnu::always_inline]] inline void run(double* samples, size_t frames, double gain) {
        const size_t steps = frames + kDepth - 1;
        const size_t fullFrom = kDepth - 1;                // every section has a sample
        const size_t fullTo = std::max(frames, fullFrom);  // ... until this step
        Vec in;
        size_t t = 0;
        for (; t < fullFrom; ++t) {
            frameAt(samples, t, frames, gain, in);
            step<true>(in, t, frames);
            emit(samples, t);
        }
        for (; t < fullTo; ++t) {
            frameAt(samples, t, frames, gain, in);
            step<false>(in, t, frames);
            emit(samples, t);
        }
        for (; t < steps; ++t) {
            frameAt(samples, t, frames, gain, in);
            step<true>(in, t, frames);
            emit(samples, t);
        }
    }
};

template <size_t Lanes, size_t Channels, size_t Vectors>
[[gnu::always_inline]] inline void runWavefront(const Biquad* filters, size_t count, State* state,
                                                double* samples, size_t frames, double gain) {
    Wavefront<Lanes, Channels, Vectors> wave(filters, count, state);
    wave.run(samples, frames, gain);
    wave.save(count, state);
}

// The sections a wavefront at a time, each wavefront at most `MaxVectors`
// vectors: more state than fits in registers makes it slower than two.
template <size_t Lanes, size_t MaxVectors, size_t Channels>
[[gnu::always_inline]] inline void runWavefronts(const Biquad* filters, size_t count, State* state,
                                                 double* samples, size_t frames, double gain) {
    static_assert(MaxVectors >= 1 && MaxVectors <= 6);
    constexpr size_t perRun = MaxVectors * Lanes / Channels;
    for (size_t first = 0; first < count; first += perRun) {
        const size_t n = std::min(perRun, count - first);
        const Biquad* f = filters + first;
        State* s = state + first * Channels;
        const double g = first == 0 ? gain : 1.0;
        switch ((n * Channels + Lanes - 1) / Lanes) {
            case 1:
                runWavefront<Lanes, Channels, 1>(f, n, s, samples, frames, g);
                break;
            case 2:
                if constexpr (MaxVectors >= 2)
                    runWavefront<Lanes, Channels, 2>(f, n, s, samples, frames, g);
                break;
            case 3:
                if constexpr (MaxVectors >= 3)
                    runWavefront<Lanes, Channels, 3>(f, n, s, samples, frames, g);
                break;
            case 4:
                if constexpr (MaxVectors >= 4)
                    runWavefront<Lanes, Channels, 4>(f, n, s, samples, frames, g);
                break;
            case 5:
                if constexpr (MaxVectors >= 5)
                    runWavefront<Lanes, Channels, 5>(f, n, s, samples, frames, g);
                break;
            default:
                runWavefront<Lanes, Channels, MaxVectors>(f, n, s, samples, frames, g);
                break;
        }
    }
}

template <size_t Lanes, size_t MaxVectors>
[[gnu::always_inline]] inline void runMonoOrStereo(const Biquad* filters, size_t count,
                                                   State* state, double* samples, size_t frames,
                                                   size_t channels, double gain) {
    if (channels == 1)
        runWavefronts<Lanes, MaxVectors, 1>(filters, count, state, samples, frames, gain);
    else
        runWavefronts<Lanes, MaxVectors, 2>(filters, count, state, samples, frames, gain);
}

// Mono and stereo in three versions, one picked once by what the processor
// has: with AVX-512 (32 vector registers), twelve stereo sections in one
// wavefront; with AVX2 and FMA (16), six at a time; for the x86-64 baseline,
// vectors of two lanes (vectors wider than the machine's go through memory).
// The choice is made here rather than by the compiler's multiversioning,
// which the compilers we build with spell differently.
#if defined(__x86_64__)
#define SV_TARGET(features) [[gnu::target(features)]]
#else
#define SV_TARGET(features)
#endif

using PipelinedKernel = void (*)(const Biquad*, size_t, State*, double*, size_t, size_t, double);

SV_TARGET("avx512f,avx512vl,avx2,fma")
void runPipelinedAvx512(const Biquad* filters, size_t count, State* state, double* samples,
                        size_t frames, size_t channels, double gain) {
    runMonoOrStereo<4, 6>(filters, count, state, samples, frames, channels, gain);
}

SV_TARGET("avx2,fma")
void runPipelinedAvx2(const Biquad* filters, size_t count, State* state, double* samples,
                      size_t frames, size_t channels, double gain) {
    runMonoOrStereo<4, 3>(filters, count, state, samples, frames, channels, gain);
}

void runPipelinedBaseline(const Biquad* filters, size_t count, State* state, double* samples,
                          size_t frames, size_t channels, double gain) {
    runMonoOrStereo<2, 4>(filters, count, state, samples, frames, channels, gain);
}

PipelinedKernel pipelinedKernel() {
    static const PipelinedKernel kernel = []() -> PipelinedKernel {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
            return runPipelinedAvx512;
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
            return runPipelinedAvx2;
#endif
        return runPipelinedBaseline;
    }();
    return kernel;
}

// Up to four sections over a whole block, each sample through all of them,
// coefficients and state in registers.
template <size_t Sections>
void runSections(const Biquad* filters, State* state, std::span<double> samples, size_t channels) {
    constexpr size_t kMaxChannels = 8;
    std::array<Biquad, Sections> f;
    std::array<std::array<double, kMaxChannels>, Sections> z0{}, z1{};
    for (size_t s = 0; s < Sections; ++s) {
        f[s] = filters[s];
        for (size_t c = 0; c < channels; ++c) {
            z0[s][c] = state[s * channels + c][0];
            z1[s][c] = state[s * channels + c][1];
        }
    }
    std::array<double, kMaxChannels> x{};
    for (size_t i = 0; i + channels <= samples.size(); i += channels) {
        for (size_t c = 0; c < channels; ++c) x[c] = samples[i + c];
        for (size_t s = 0; s < Sections; ++s) {
            for (size_t c = 0; c < channels; ++c) {
                const double y = f[s].b0 * x[c] + z0[s][c];
                z0[s][c] = (f[s].b1 * x[c] + z1[s][c]) - f[s].a1 * y;
                z1[s][c] = f[s].b2 * x[c] - f[s].a2 * y;
                x[c] = y;
            }
        }
        for (size_t c = 0; c < channels; ++c) samples[i + c] = x[c];
    }
    for (size_t s = 0; s < Sections; ++s)
        for (size_t c = 0; c < channels; ++c) state[s * channels + c] = {z0[s][c], z1[s][c]};
}

void runInGroups(std::span<const Biquad> filters, State* state, std::span<double> samples,
                 size_t channels) {
    for (size_t s = 0; s < filters.size(); s += 4) {
        const size_t count = std::min<size_t>(4, filters.size() - s);
        const Biquad* f = filters.data() + s;
        State* z = state + s * channels;
        switch (count) {
            case 1:
                runSections<1>(f, z, samples, channels);
                break;
            case 2:
                runSections<2>(f, z, samples, channels);
                break;
            case 3:
                runSections<3>(f, z, samples, channels);
                break;
            default:
                runSections<4>(f, z, samples, channels);
                break;
        }
    }
}

}  // namespace

void runBiquads(std::span<const Biquad> sections, std::span<State> state, std::span<double> samples,
                size_t channels, double inputGain) {
    if (!isValidChannels(static_cast<int>(channels)) || state.size() < sections.size() * channels)
        return;
    const size_t frames = samples.size() / channels;
    if (channels <= 2 && !sections.empty() && frames > 0) {
        pipelinedKernel()(sections.data(), sections.size(), state.data(), samples.data(), frames,
                          channels, inputGain);
        return;
    }
    if (inputGain != 1.0)
        for (double& sample : samples) sample *= inputGain;
    runInGroups(sections, state.data(), samples.first(frames * channels), channels);
}

}  // namespace sv::dsp
