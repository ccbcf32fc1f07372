// CD images for tests: a ".bin" of generated audio and its ".cue" sheet, and
// what the CD layer must find in them. Every track is a whole number of
// 2352-byte sectors of 16-bit little-endian stereo; each track counts in a
// step of its own, so a sample read back names its track and its place.
// A track may be data instead (MODE1/2352, zero bytes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sv::test {

struct CdImageTrack {
    int32_t sectors = 300;  // 4 seconds
    bool audio = true;
};

struct CdImage {
    std::string cue;  // the sheet, which names the ".bin" beside it
    std::string bin;
    std::vector<int32_t> trackStarts;  // absolute frames, the lead-in's 150 included
    std::vector<bool> audioTracks;
    int32_t leadOut = 0;
};

inline constexpr int32_t kCdImageSamplesPerSector = 588;

// Sample `channel` (0 left, 1 right) of sample frame `frame` of track `track` (0-based).
inline int16_t cdImageSample(int track, int64_t frame, int channel) {
    const auto left = static_cast<uint16_t>(frame * (track + 1) + track * 10007);
    return static_cast<int16_t>(channel == 0 ? left : static_cast<uint16_t>(~left));
}

// Writes "<folder>/<name>.bin", then "<folder>/<name>.cue": once the sheet
// exists, the whole image does.
inline CdImage makeCdImage(const std::string& folder, const std::string& name,
                           const std::vector<CdImageTrack>& tracks) {
    CdImage image;
    image.bin = folder + "/" + name + ".bin";
    image.cue = folder + "/" + name + ".cue";
    std::string sheet = "FILE \"" + name + ".bin\" BINARY\n";
    std::ofstream bin(image.bin, std::ios::binary | std::ios::trunc);
    int32_t sector = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
        char line[96];
        std::snprintf(line, sizeof line, "  TRACK %02zu %s\n    INDEX 01 %02d:%02d:%02d\n", t + 1,
                      tracks[t].audio ? "AUDIO" : "MODE1/2352", sector / 75 / 60, sector / 75 % 60,
                      sector % 75);
        sheet += line;
        image.trackStarts.push_back(sector + 150);
        image.audioTracks.push_back(tracks[t].audio);
        std::string bytes(size_t(tracks[t].sectors) * 2352, '\0');
        if (tracks[t].audio) {
            for (int64_t frame = 0; frame < int64_t{tracks[t].sectors} * kCdImageSamplesPerSector;
                 ++frame) {
                for (int channel = 0; channel < 2; ++channel) {
                    const auto sample =
                        static_cast<uint16_t>(cdImageSample(int(t), frame, channel));
                    bytes[size_t(frame * 4 + channel * 2)] = static_cast<char>(sample & 0xff);
                    bytes[size_t(frame * 4 + channel * 2 + 1)] = static_cast<char>(sample >> 8);
                }
            }
        }
        bin.write(bytes.data(), std::streamsize(bytes.size()));
        sector += tracks[t].sectors;
    }
    image.leadOut = sector + 150;
    bin.close();
    if (!bin) throw std::runtime_error("cannot write " + image.bin);
    std::ofstream(image.cue, std::ios::trunc) << sheet;
    return image;
}

}  // namespace sv::test
