// mpg123.dec against the mpg123 program: a 3-minute MP3 (a tone encoded by
// lame at 192 kbit/s in a temporary folder) decoded at the file's own rate,
// through the staged module's entry points (16-bit stereo, "PreferFP" on and
// off) and by "mpg123 -q -w /dev/null" in a child process. The module is
// build/stage/plugins/mpg123.dec beside this program's bench folder, or the
// file named by SONVEL_MPG123_DEC. Last line: "decode ratio <ours/mpg123 time>".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/tone_mp3.h"
#include "engine/plugin_api.h"
#include "platform/library.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRate = sv::bench::kToneRate;

struct Entries {
    decOpenProc open;
    decReadProc read;
    decCloseProc close;
};

void decodeThroughTheModule(benchmark::State& state, const Entries& entries, const std::string& mp3,
                            bool preferFloat) {
    std::vector<int16_t> buffer(4096 * 2);
    for (auto _ : state) {
        decOpenRec open{};
        open.fileName = mp3.c_str();
        open.flags = preferFloat ? SV_DEC_PREFER_FP : 0;
        open.rate = kRate;
        if (entries.open(&open) != 0) {
            state.SkipWithError("decOpen failed");
            return;
        }
        int64_t frames = 0;
        for (;;) {
            decReadRec read{open.handle, buffer.data(), SV_DEC_READ_UNIT, 4096, kRate, 2, 16};
            if (entries.read(&read) != 0) break;
            frames += read.frames;
        }
        decCloseRec close{open.handle};
        entries.close(&close);
        benchmark::DoNotOptimize(frames);
        state.counters["frames"] = double(frames);
    }
}

void decodeWithTheProgram(benchmark::State& state, const std::string& mp3) {
    for (auto _ : state)
        if (!sv::bench::runQuietly({"mpg123", "-q", "-w", "/dev/null", mp3}))
            state.SkipWithError("mpg123 failed");
}

using sv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    const std::optional<sv::Library> module = sv::Library::open(sv::bench::stagedMpg123Module());
    if (!module) {
        std::fprintf(stderr, "decode: cannot load %s (build mpg123_dec first)\n",
                     sv::bench::stagedMpg123Module().c_str());
        return 1;
    }
    const Entries entries{module->function<int32_t(decOpenRec*)>("decOpen"),
                          module->function<int32_t(decReadRec*)>("decRead"),
                          module->function<int32_t(decCloseRec*)>("decClose")};
    sv::test::TempDir dir;
    const std::string mp3 = dir.file("tone.mp3");
    if (!entries.open || !sv::bench::makeToneMp3(mp3)) {
        std::fprintf(stderr, "decode: the module's entry points or lame are missing\n");
        return 1;
    }

    benchmark::RegisterBenchmark("decode/mpg123.dec", decodeThroughTheModule, entries, mp3, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("decode/mpg123.dec_integer", decodeThroughTheModule, entries, mp3,
                                 false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("decode/mpg123_program", decodeWithTheProgram, mp3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.seconds["decode/mpg123.dec/iterations:5/real_time"];
    const double program = reporter.seconds["decode/mpg123_program/iterations:5/real_time"];
    std::printf("decode ratio %.2f\n", program > 0 ? ours / program : 0.0);
    return 0;
}
