// What the decoding benchmarks share: a three-minute MP3 they make with lame,
// the quiet child processes that make and decode it, and where the staged
// mpg123.dec lies. The tone is a slowly sweeping two-tone signal, 44.1 kHz
// 16-bit stereo, encoded at 192 kbit/s.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace sv::bench {

constexpr int kToneRate = 44100;
constexpr int kToneSeconds = 180;

// Runs a program found on PATH with its output discarded; true when it exits 0.
inline bool runQuietly(std::vector<std::string> arguments) {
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

namespace detail {

inline void put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(char((value >> (8 * i)) & 0xFF));
}

inline void writeToneWav(const std::string& path, int seconds) {
    const uint32_t frames = uint32_t(kToneRate) * uint32_t(seconds);
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    put(out, 36 + frames * 4, 4);
    out << "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 2, 2);
    put(out, kToneRate, 4);
    put(out, kToneRate * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out << "data";
    put(out, frames * 4, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / kToneRate;
        const double left = 0.4 * std::sin(2 * M_PI * (220 + 40 * std::sin(t / 7)) * t);
        const double right = 0.3 * std::sin(2 * M_PI * (1500 + 300 * std::sin(t / 3)) * t);
        put(out, uint32_t(int16_t(std::lround(left * 32767))), 2);
        put(out, uint32_t(int16_t(std::lround(right * 32767))), 2);
    }
}

}  // namespace detail

// Makes the tone as `mp3`, through a WAV beside it that is removed again;
// false when lame is missing or fails.
inline bool makeToneMp3(const std::string& mp3, int seconds = kToneSeconds) {
    const std::string wav = mp3 + ".wav";
    detail::writeToneWav(wav, seconds);
    const bool made = runQuietly({"lame", "--quiet", "-b", "192", wav, mp3});
    std::filesystem::remove(wav);
    return made;
}

// build/stage/plugins/mpg123.dec beside this program's bench folder, or the
// file named by SONVEL_MPG123_DEC.
inline std::string stagedMpg123Module() {
    if (const char* given = std::getenv("SONVEL_MPG123_DEC")) return given;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "stage/plugins/mpg123.dec").string();
}

}  // namespace sv::bench
