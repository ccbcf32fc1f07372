// mpg123.dec against the mpg123 program: a 3-minute MP3 (a tone encoded by
// lame at 192 kbit/s in a temporary folder) decoded at the file's own rate,
// through the staged module's entry points (16-bit stereo, "PreferFP" on and
// off) and by "mpg123 -q -w /dev/null" in a child process. The module is
// build/stage/plugins/mpg123.dec beside this program's bench folder, or the
// file named by SONVEL_MPG123_DEC. Last line: "decode ratio <ours/mpg123 time>".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/plugin_api.h"
#include "platform/library.h"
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
        if (!run({"mpg123", "-q", "-w", "/dev/null", mp3})) state.SkipWithError("mpg123 failed");
}

using sv::bench::RatioReporter;

}  // namespace

int main(int argc, char** argv) {
    const std::optional<sv::Library> module = sv::Library::open(modulePath());
    if (!module) {
        std::fprintf(stderr, "decode: cannot load %s (build mpg123_dec first)\n",
                     modulePath().c_str());
        return 1;
    }
    const Entries entries{module->function<int32_t(decOpenRec*)>("decOpen"),
                          module->function<int32_t(decReadRec*)>("decRead"),
                          module->function<int32_t(decCloseRec*)>("decClose")};
    sv::test::TempDir dir;
    const std::string wav = dir.file("tone.wav"), mp3 = dir.file("tone.mp3");
    writeTone(wav);
    if (!entries.open || !run({"lame", "--quiet", "-b", "192", wav, mp3})) {
        std::fprintf(stderr, "decode: the module's entry points or lame are missing\n");
        return 1;
    }
    std::filesystem::remove(wav);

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
