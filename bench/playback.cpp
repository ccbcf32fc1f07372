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
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/message_queue.h"
#include "svdsp/svdsp.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;

bool run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xFF));
}

// Three minutes of a slowly sweeping two-tone signal, 16-bit stereo.
void writeTone(const std::string& path) {
    const uint32_t frames = uint32_t(kRate) * kSeconds;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    put(out, 36 + frames * 4, 4);
    out << "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 2, 2);
    put(out, kRate, 4);
    put(out, kRate * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out << "data";
    put(out, frames * 4, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double left = 0.4 * std::sin(2 * M_PI * (220 + 40 * std::sin(t / 7)) * t);
        const double right = 0.3 * std::sin(2 * M_PI * (1500 + 300 * std::sin(t / 3)) * t);
        put(out, uint32_t(int16_t(std::lround(left * 32767))), 2);
        put(out, uint32_t(int16_t(std::lround(right * 32767))), 2);
    }
}

std::string modulePath() {
    if (const char* given = std::getenv("SONVEL_MPG123_DEC")) return given;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "stage/plugins/mpg123.dec").string();
}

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
        if (!run({"mpg123", "-q", "-w", "/dev/null", mp3})) state.SkipWithError("mpg123 failed");
}

using sv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    sv::test::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("app/bin"));
    fs::create_directories(dir.file("app/plugins"));
    std::error_code copied;
    fs::copy_file(modulePath(), dir.file("app/plugins/mpg123.dec"), copied);
    if (copied) {
        std::fprintf(stderr, "playback: cannot install %s (build mpg123_dec first)\n",
                     modulePath().c_str());
        return 1;
    }
    const std::string wav = dir.file("tone.wav"), mp3 = dir.file("tone.mp3");
    writeTone(wav);
    if (!run({"lame", "--quiet", "-b", "192", wav, mp3})) {
        std::fprintf(stderr, "playback: lame is missing or failed\n");
        return 1;
    }
    fs::remove(wav);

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
