// The output library's equaliser path against sox: 60 s of stereo 44.1 kHz
// 16-bit audio through the 12-band equaliser, once through svdsp (a stream
// fed from memory by a decoder thread, mixed, equalised, limited and written
// by the fast WAV sink) and once through sox with twelve `equalizer` effects
// from a WAV file to a WAV file (spawned with an argument vector, no shell).
// Last line: "dsp ratio <ours/sox time>".
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/event.h"
#include "svdsp/svdsp.h"

// environ is handed to posix_spawnp so that sox inherits this process's environment, including any
// variables set earlier with setenv.
extern char** environ;

namespace {

// 44,100 frames a second for 60 s gives kFrames = 2,646,000 stereo frames, which is 5,292,000
// samples or 10,584,000 bytes of 16-bit PCM.
constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr size_t kFrames = static_cast<size_t>(kRate) * kSeconds;
// These are the band centres in Hz, one per library band, kept in ascending order because bandQ
// takes log2 of the ratio between neighbouring centres.
constexpr std::array<double, SV_EQ_BANDS> kCentres = {40,   100,  200,  500,  1000,  2000,
                                                      3000, 4000, 6000, 8000, 12000, 16000};
// The gains are in dB: sox is given them as they stand, and the library gets them converted to
// linear amplitude.
constexpr std::array<double, SV_EQ_BANDS> kGainsDb = {6, -4, 3, -6, 5, -3, 4, -5, 2, 6, -6, 3};

// Music-like test signal: a few partials that move, and a little noise.
std::vector<int16_t> makeSignal() {
    // The samples are interleaved, with index 2i holding the left channel and 2i+1 the right.
    std::vector<int16_t> pcm(kFrames * 2);
    // A fixed seed makes the noise, and so the whole signal, identical in every run; the uint32_t
    // update wraps modulo 2^32.
    uint32_t noise = 12345;
    for (size_t i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        for (size_t c = 0; c < 2; ++c) {
            noise = noise * 1664525u + 1013904223u;
            // The peak is at most 0.2+0.1+0.05+0.01 = 0.36 of full scale, or about 11,796 after
            // scaling, so the int16_t cast cannot overflow. The noise term maps noise>>8 into
            // [0,1), recentres it to [-0.5,0.5) and scales it to ±0.01. The channels differ in the
            // first partial (110 Hz against 130 Hz) and in the phase of the 1760 Hz partial.
            const double v = 0.2 * std::sin(2 * M_PI * (110 + 20 * c) * t) +
                             0.1 * std::sin(2 * M_PI * 1760 * t + c) +
                             0.05 * std::sin(2 * M_PI * (5000 + 1000 * std::sin(t)) * t) +
                             0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
            pcm[2 * i + c] = static_cast<int16_t>(std::lround(v * 32767));
        }
    }
    return pcm;
}

// Writes a 44-byte PCM WAV header followed by the samples; the multi-byte fields are written in
// the host's byte order.
void writeWav(const std::string& path, const std::vector<int16_t>& pcm) {
    const auto data = static_cast<uint32_t>(pcm.size() * 2);
    auto put32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
    auto put16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: "WAVE", the 24-byte fmt chunk and the
    // 8-byte data header make 36, plus the data.
    put32(out, data + 36);
    out.write("WAVEfmt ", 8);
    // The fmt chunk is 16 bytes long, with format 1 (PCM) and 2 channels.
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, kRate);
    // The byte rate is 44,100 × 4 = 176,400, because a frame is 2 channels × 2 bytes; the block
    // align is therefore 4, at 16 bits a sample.
    put32(out, kRate * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data);
    out.write(reinterpret_cast<const char*>(pcm.data()), data);
}

// The bell width sox is given: the same octave width as the library's bands.
double bandQ(size_t band) {
    const auto octaves = [](size_t a, size_t b) { return std::log2(kCentres[b] / kCentres[a]); };
    const size_t last = SV_EQ_BANDS - 1;
    // The edge bands lack one neighbour, so they reuse the spacing of the pair next to them; band
    // 0, for example, uses log2(100/40) ≈ 1.32 on both sides.
    const double below = band > 0 ? octaves(band - 1, band) : octaves(0, 1);
    const double above = band < last ? octaves(band, band + 1) : octaves(last - 1, last);
    // Width is the mean octave spacing expressed as a frequency ratio, and Q = sqrt(w)/(w−1). At
    // 1000 Hz both sides are 1 octave, so w = 2 and Q ≈ 1.4142; at band 0, w = 2.5 gives Q ≈
    // 1.0541.
    const double width = std::exp2((below + above) / 2);
    return std::sqrt(width) / (width - 1);
}

struct Scratch {
    Scratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sonvel-bench-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so pattern then holds the created folder. On
        // failure, folder stays empty.
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~Scratch() {
        // The error_code overload keeps the destructor from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string file(const char* name) const { return (folder / name).string(); }
    std::filesystem::path folder;
};

// The signal is generated only on its first call and shared by both benchmarks.
const std::vector<int16_t>& signal() {
    static const std::vector<int16_t> pcm = makeSignal();
    return pcm;
}

// The function-local static lives until exit, when its destructor removes in.wav, sox.wav and
// ours.wav along with the folder.
Scratch& scratch() {
    static Scratch instance;
    return instance;
}

// One play of the whole signal: a decoder thread answers the stream's
// requests from memory until the library reports it played out.
void playThroughLibrary() {
    outStreamRec* record = nullptr;
    const int id = outNewStream(&record);
    // If no stream can be opened, the iteration returns at once and times no playback.
    if (id < 0) return;
    const auto& request = *static_cast<sv::Event*>(record->dataRequest);
    const auto& ready = *static_cast<sv::Event*>(record->dataReady);
    // The thread captures record and the events by reference, which is sound because join below
    // comes before this function returns.
    std::thread decoder([&] {
        const auto* source = reinterpret_cast<const char*>(signal().data());
        const size_t total = signal().size() * sizeof(int16_t);
        size_t offset = 0;
        for (;;) {
            request.wait();
            // playedOut is written by the library's side, so it is read atomically after each
            // wake-up.
            if (std::atomic_ref<int32_t>(record->playedOut).load()) break;
            // The count is the smaller of the offered capacity and the bytes left, rounded down to
            // whole 4-byte frames; for example, 4098 becomes 4096. Since the total is a multiple
            // of 4, offset ends exactly at total, and every later answer carries 0 bytes.
            const size_t bytes =
                std::min(static_cast<size_t>(record->bytes), total - offset) & ~size_t{3};
            std::memcpy(record->buffer, source + offset, bytes);
            offset += bytes;
            // bytes is read as the capacity and then overwritten with the amount actually filled.
            record->bytes = static_cast<int32_t>(bytes);
            record->sampleRate = kRate;
            record->channels = 2;
            record->bits = 16;
            ready.set();
        }
    });
    outClear(id);
    outFadeIn(id, 0, 0);
    // join returns only once the decoder has seen playedOut, so each iteration covers the whole 60
    // s.
    decoder.join();
    outCloseStream(id);
    outFree();  // completes the WAV file
}

void throughLibrary(benchmark::State& state) {
    // The sink is chosen through the environment before any stream opens, so each play writes
    // ours.wav in the scratch folder.
    const std::string sink = "wav:" + scratch().file("ours.wav") + ",fast";
    setenv("SVDSP_SINK", sink.c_str(), 1);
    dspDataRec eq{};
    eq.enabled = -1;
    // The −6 dB preamp is 10^(−0.3) ≈ 0.501, which offsets the +6 dB bands; a +6 dB band becomes
    // 1.995 and a −4 dB band 0.631.
    eq.preamp = static_cast<float>(std::pow(10, -6.0 / 20));
    for (size_t i = 0; i < SV_EQ_BANDS; ++i)
        eq.gains[i] = static_cast<float>(std::pow(10, kGainsDb[i] / 20));
    eq.coreLength = 1024;
    outSetEqualizer(&eq);
    // Building the signal here keeps its generation out of the timed loop.
    signal();
    for (auto _ : state) playThroughLibrary();
}

void throughSox(benchmark::State& state) {
    const std::string input = scratch().file("in.wav"), output = scratch().file("sox.wav");
    // The input WAV is written once; every sox run overwrites sox.wav.
    writeWav(input, signal());
    // -D turns off sox's dithering.
    std::vector<std::string> args = {"sox", "-D", input, output};
    for (size_t i = 0; i < SV_EQ_BANDS; ++i) {
        char q[32], gain[32];
        // The trailing q tells sox that the width is a Q, for example "1.4142q" for the 1000 Hz
        // band; the gains print as, say, "6.0".
        std::snprintf(q, sizeof q, "%.4fq", bandQ(i));
        std::snprintf(gain, sizeof gain, "%.1f", kGainsDb[i]);
        args.insert(args.end(),
                    {"equalizer", std::to_string(static_cast<int>(kCentres[i])), q, gain});
    }
    // argv points into the strings held by args, so args must stay unchanged and alive through the
    // spawn loop.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        // posix_spawnp searches PATH and uses no shell, so paths containing spaces need no
        // quoting. The return after SkipWithError ends the benchmark.
        if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("sox cannot be started");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A run killed by a signal, or one that exits non-zero, counts as a failure.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sox failed");
            return;
        }
    }
}

using sv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    // Real time is used because the work runs in the decoder thread and the sox child, which the
    // main thread's CPU time would not include.
    benchmark::RegisterBenchmark("dsp/svdsp_eq12", throughLibrary)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("dsp/sox_eq12", throughSox)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys follow the run names the benchmark library builds from Iterations and UseRealTime.
    // operator[] yields 0 for a run that never reported.
    const double ours = reporter.seconds["dsp/svdsp_eq12/iterations:3/real_time"];
    const double sox = reporter.seconds["dsp/sox_eq12/iterations:3/real_time"];
    // A ratio below 1 means the library was faster; the output is 0.00 when the sox time is
    // missing or zero.
    std::printf("dsp ratio %.2f\n", sox > 0 ? ours / sox : 0.0);
    return 0;
}
