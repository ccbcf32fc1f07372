// Audio fixtures for the decoder tests, made at run time: PCM of our own
// (tones written as WAV), files encoded by the command-line tools of the
// set-up script, and reference decodes by the same tools. Tools run from an
// argument vector, never through a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sv::test {

// Interleaved PCM as signed integers of its width (8 bits: -128..127).
struct Pcm {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<int32_t> samples;

    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// A tone: two sines per channel and a little noise, deterministic,
// at about half of full scale.
Pcm tone(int rate, int channels, int bits, double seconds);

void writeWav(const std::string& path, const Pcm& pcm);
// Reads a PCM WAV file (format 1 or extensible); empty samples on failure.
Pcm readWav(const std::string& path);

// Little-endian PCM bytes (8 bits unsigned) to a Pcm.
Pcm fromBytes(const std::vector<uint8_t>& bytes, int rate, int channels, int bits);

// Whether a program is found on PATH.
bool hasTool(const std::string& name);
// Runs a program with its output discarded; true when it exits with 0.
bool runTool(const std::vector<std::string>& arguments);

// The largest absolute difference between the samples, from frame
// `skipFrames` on; the sample counts must match (else INT32_MAX).
int32_t maxDifference(const Pcm& a, const Pcm& b, size_t skipFrames = 0);

// The offset in frames (in [expected - range, expected + range]) at which
// `part` matches `whole` best, judged on its first `frames` frames.
int64_t bestOffset(const Pcm& whole, const Pcm& part, int64_t expected, int64_t range,
                   size_t frames);

}  // namespace sv::test
