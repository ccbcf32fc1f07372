// Playback through the whole engine against the mpg123 program: a 3-minute
// MP3 (a tone encoded by lame at 192 kbit/s in a temporary folder) played by
// inOpen / inPlay through the decoder host and mpg123.dec, with the
// equaliser on, into the fast WAV sink (a file in the temporary folder), until
// IN_RE_Closed; and decoded by "mpg123 -q -w /dev/null" in a child process.
// The module is build/stage/plugins/mpg123.dec beside this program's bench
// folder, or the file named by SONVEL_MPG123_DEC; it is installed into a
// temporary installation's plugins folder. Last line:
// "playback ratio <engine/mpg123 time>".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio_reporter.h"
#include "bench/tone_mp3.h"
#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/message_queue.h"
#include "svdsp/svdsp.h"
#include "tests/support/temp_dir.h"

namespace {

// Waits for the instance's reply `wanted`; false on IN_RE_Open_Err or silence.
bool awaitReply(sv::TargetId window, uint32_t instance, uint32_t wanted) {
    sv::Message message;
    while (sv::takeTargetMessage(window, message, std::chrono::seconds(60))) {
        if (message.lParam) _mfree(reinterpret_cast<void*>(message.lParam));
        if (message.wParam != instance) continue;
        if (message.message == wanted) return true;
        if (message.message == IN_RE_Open_Err) return false;
    }
    return false;
}

void equaliserOn() {
    dspDataRec eq{};
    eq.enabled = -1;
    eq.preamp = 0.8f;
    for (int band = 0; band < SV_EQ_BANDS; ++band)
        eq.gains[band] = std::pow(10.0f, float((band % 5) - 2) * 3.0f / 20.0f);
    eq.coreLength = 1024;
    outSetEqualizer(&eq);
}

void playThroughTheEngine(benchmark::State& state, const std::string& mp3, sv::TargetId window) {
    playStatus status{};
    openContext* context = nullptr;
    for (auto _ : state) {
        const uint32_t instance = inOpen(mp3.c_str(), window, &status, &context);
        if (!instance || !awaitReply(window, instance, IN_RE_Open_Ok)) {
            state.SkipWithError("the engine cannot open the MP3");
            return;
        }
        inPlay(instance, 0, 0);
        const bool closed = awaitReply(window, instance, IN_RE_Closed);
        stopPlugin(instance);
        outFree();  // completes the WAV file; the next play opens the output again
        if (!closed) {
            state.SkipWithError("the MP3 did not play to its end");
            return;
        }
        state.counters["lengthMs"] = double(status.lengthMs);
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
    sv::test::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("app/bin"));
    fs::create_directories(dir.file("app/plugins"));
    std::error_code copied;
    fs::copy_file(sv::bench::stagedMpg123Module(), dir.file("app/plugins/mpg123.dec"), copied);
    if (copied) {
        std::fprintf(stderr, "playback: cannot install %s (build mpg123_dec first)\n",
                     sv::bench::stagedMpg123Module().c_str());
        return 1;
    }
    const std::string mp3 = dir.file("tone.mp3");
    if (!sv::bench::makeToneMp3(mp3)) {
        std::fprintf(stderr, "playback: lame is missing or failed\n");
        return 1;
    }

    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    setenv("SVDSP_SINK", ("wav:" + dir.file("out.wav") + ",fast").c_str(), 1);
    sv::engine::resetConfigStore(dir.file("app/bin/sonvel"));
    setConfigMode("Sonvel", 1);
    initPlugins();
    equaliserOn();
    const sv::TargetId window = sv::registerWindowTarget();

    benchmark::RegisterBenchmark("playback/engine", playThroughTheEngine, mp3, window)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::RegisterBenchmark("playback/mpg123_program", decodeWithTheProgram, mp3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    freePlugins();
    outFree();
    sv::unregisterWindowTarget(window);
    const double ours = reporter.time("playback/engine/iterations:5/real_time");
    const double program = reporter.time("playback/mpg123_program/iterations:5/real_time");
    std::printf("playback ratio %.2f\n", program > 0 ? ours / program : 0.0);
    return 0;
}
