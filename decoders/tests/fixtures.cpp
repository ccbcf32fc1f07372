// Fixture making for the decoder tests: our WAV writer and reader (PCM only,
// which is all the reference tools are asked to write) and the tool runner.
#include "decoders/tests/fixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// posix_spawnp below hands this environment to each tool, so the tool sees the test's PATH.
extern char** environ;

namespace sv::test {

namespace {

// The lowest byte goes first: put(out, 0x1234, 2) appends 0x34 and then 0x12.
void put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// Each byte is cast through uint8_t so that bytes of 0x80 and above do not sign-extend into the
// high bits.
uint32_t get(const std::string& in, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
    return value;
}

// 8-bit WAV is unsigned with 128 as silence. Wider samples flip the sign bit and then subtract it:
// at 16 bits, 0xFFFF ^ 0x8000 = 0x7FFF, minus 0x8000 gives -1.
int32_t signExtend(uint32_t value, int bits) {
    if (bits == 8) return int32_t(value) - 128;
    const uint32_t sign = 1u << (bits - 1);
    return int32_t((value ^ sign) - sign);
}

}  // namespace

Pcm tone(int rate, int channels, int bits, double seconds) {
    Pcm pcm{rate, channels, bits, {}};
    const auto frames = size_t(seconds * rate);
    // full is 2^(bits-1) - 1, which is 32767 at 16 bits. The peak is at most 0.3 + 0.15 + 0.005 =
    // 0.455 of it, so nothing clips.
    const double full = std::ldexp(1.0, bits - 1) - 1;
    uint32_t noise = 12345;
    pcm.samples.reserve(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // The fixed seed and linear congruential step make every call produce the same
            // samples.
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits of the state map to [0, 1), which is centred and scaled to ±0.005.
            const double jitter = (double(noise >> 8) / double(1u << 24) - 0.5) * 0.01;
            // Channel c carries its own tone at 330 + 110c Hz, plus a shared 2345 Hz tone shifted
            // by c radians.
            const double value = 0.3 * std::sin(2 * M_PI * (330.0 + 110.0 * c) * t) +
                                 0.15 * std::sin(2 * M_PI * 2345.0 * t + c) + jitter;
            pcm.samples.push_back(int32_t(std::lround(value * full)));
        }
    }
    return pcm;
}

void writeWav(const std::string& path, const Pcm& pcm) {
    const uint32_t bytesPerSample = uint32_t(pcm.bits / 8);
    const uint32_t dataSize = uint32_t(pcm.samples.size()) * bytesPerSample;
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header, which is 36, plus the data.
    put(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    // The fmt chunk body is 16 bytes, with format tag 1 for PCM.
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, uint32_t(pcm.channels), 2);
    put(out, uint32_t(pcm.rate), 4);
    // The byte rate is rate × block align, and block align is channels × bytes per sample.
    put(out, uint32_t(pcm.rate * pcm.channels) * bytesPerSample, 4);
    put(out, uint32_t(pcm.channels) * bytesPerSample, 2);
    put(out, uint32_t(pcm.bits), 2);
    out += "data";
    put(out, dataSize, 4);
    for (int32_t sample : pcm.samples)
        put(out, uint32_t(pcm.bits == 8 ? sample + 128 : sample), int(bytesPerSample));
    // The temporary stream flushes and closes at the end of the statement.
    std::ofstream(path, std::ios::binary) << out;
}

Pcm readWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string in{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Pcm pcm;
    // Input that is not RIFF/WAVE yields a Pcm with zero fields and no samples.
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
        return pcm;
    // This walks the chunks, each with an 8-byte header of id and little-endian size.
    for (size_t at = 12; at + 8 <= in.size();) {
        const std::string id = in.substr(at, 4);
        const size_t size = get(in, at + 4, 4);
        const size_t body = at + 8;
        // Channels sit at offset 2 of the fmt body, the rate at 4 and the bits at 14.
        if (id == "fmt " && body + 16 <= in.size()) {
            pcm.channels = int(get(in, body + 2, 2));
            pcm.rate = int(get(in, body + 4, 4));
            pcm.bits = int(get(in, body + 14, 2));
        } else if (id == "data" && pcm.bits > 0) {
            // A data size that runs past the file is clipped to what is present, and a trailing
            // partial sample is dropped.
            const size_t end = std::min(in.size(), body + size);
            const size_t width = size_t(pcm.bits / 8);
            for (size_t i = body; i + width <= end; i += width)
                pcm.samples.push_back(signExtend(get(in, i, int(width)), pcm.bits));
            return pcm;
        }
        // Chunk bodies are padded to an even length, so a body of size 5 is followed by the next
        // header 6 bytes later.
        at = body + size + (size & 1);
    }
    return pcm;
}

// Raw little-endian decoder output is decoded the same way as WAV data, and a trailing partial
// sample is ignored.
Pcm fromBytes(const std::vector<uint8_t>& bytes, int rate, int channels, int bits) {
    Pcm pcm{rate, channels, bits, {}};
    const std::string in(bytes.begin(), bytes.end());
    const size_t width = size_t(bits / 8);
    for (size_t i = 0; i + width <= in.size(); i += width)
        pcm.samples.push_back(signExtend(get(in, i, int(width)), bits));
    return pcm;
}

bool hasTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    // When PATH is unset, these two folders are searched instead.
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

bool runTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // posix_spawnp takes non-const strings; the argument strings outlive the call.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams of the tool go to /dev/null, so its output never mixes with the
    // test's.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure is reported as false.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    // Success means the tool exited normally with status 0; a tool killed by a signal fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Differing sizes or channel counts give INT32_MAX, so any tolerance check fails. The first
// skipFrames frames are left out of the comparison.
int32_t maxDifference(const Pcm& a, const Pcm& b, size_t skipFrames) {
    if (a.samples.size() != b.samples.size() || a.channels != b.channels) return INT32_MAX;
    int32_t most = 0;
    for (size_t i = skipFrames * size_t(a.channels); i < a.samples.size(); ++i)
        most = std::max(most, std::abs(a.samples[i] - b.samples[i]));
    return most;
}

// Slides part across whole from expected - range (never below 0) to expected + range, scoring each
// offset by the sum of absolute sample differences over its first frames frames.
int64_t bestOffset(const Pcm& whole, const Pcm& part, int64_t expected, int64_t range,
                   size_t frames) {
    const auto channels = size_t(whole.channels);
    frames = std::min(frames, part.frames());
    int64_t best = expected;
    int64_t bestScore = INT64_MAX;
    for (int64_t offset = std::max<int64_t>(0, expected - range); offset <= expected + range;
         ++offset) {
        // The search stops once part would run past the end of whole.
        if (size_t(offset) + frames > whole.frames()) break;
        int64_t score = 0;
        // Summing stops as soon as the score reaches the best so far, since that offset can no
        // longer win.
        for (size_t i = 0; i < frames * channels && score < bestScore; ++i)
            score += std::abs(whole.samples[size_t(offset) * channels + i] - part.samples[i]);
        // The strict comparison keeps the lowest offset when scores tie.
        if (score < bestScore) bestScore = score, best = offset;
    }
    return best;
}

}  // namespace sv::test
