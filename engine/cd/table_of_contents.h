// A disc's table of contents as the CD layer reads it, and what is computed
// from it alone: the CD database disc id and the media identity. Positions
// are absolute frames (75 per second) that include the two-second lead-in,
// as the CD database's ids require.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sv::engine::cd {

inline constexpr int32_t kFramesPerSecond = 75;
inline constexpr int32_t kLeadInFrames = 150;
inline constexpr int32_t kMaxTracks = 256;
inline constexpr int32_t kBytesPerFrame = 2352;  // 588 stereo 16-bit samples
inline constexpr int32_t kSamplesPerFrame = 588;

struct TableOfContents {
    std::vector<int32_t> trackStarts;  // track 1 .. n, absolute frames
    std::vector<bool> audioTracks;     // one per track: true for audio
    int32_t leadOut = 0;               // absolute frame after the last track

    int32_t trackCount() const { return static_cast<int32_t>(trackStarts.size()); }
    bool hasAudio() const;
    // Frames from the track's start to the next track's (or the lead-out).
    int32_t trackFrames(int32_t index) const;
};

// The CD database (freedb) id: digit sums of the track starts in seconds,
// the playing time from the first track to the lead-out, the track count.
uint32_t discId(const TableOfContents& toc);

// A stable identity of the disc: a hash of the table of contents in at most
// 15 lower-case hexadecimal digits without leading zeros; "" for a table
// without tracks.
std::string mediaIdentity(const TableOfContents& toc);

}  // namespace sv::engine::cd
