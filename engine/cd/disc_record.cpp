// A disc's CD database record in memory: its per-track lists kept as long as
// its track count, track lengths from the frame offsets, and where its file
// lives.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/cd/internal.h"
#include "engine/runtime/config.h"
#include "platform/path.h"

namespace sv::engine::cd {

void DiscRecord::ensureTracks(int32_t count) {
    count = std::clamp(count, int32_t{0}, kMaxTracks);
    trackCount = std::clamp(std::max(trackCount, count), int32_t{0}, kMaxTracks);
    const auto size = static_cast<size_t>(trackCount);
    if (trackOffsets.size() < size) trackOffsets.resize(size, 0);
    if (trackTitles.size() < size) trackTitles.resize(size);
    if (extendedTrackTexts.size() < size) extendedTrackTexts.resize(size);
}

int32_t DiscRecord::trackLengthMs(int32_t index) const {
    if (index < 0 || index >= trackCount || static_cast<size_t>(index) >= trackOffsets.size())
        return 0;
    const size_t next = static_cast<size_t>(index) + 1;
    const int64_t end = next < trackOffsets.size() && index + 1 < trackCount
                            ? int64_t{trackOffsets[next]}
                            : int64_t{leadOut};
    // Offsets come from files anyone may have edited: a track that ends before
    // it starts has no length, and none is longer than an int32 can say.
    const int64_t ms = (end - trackOffsets[static_cast<size_t>(index)]) * 1000 / kFramesPerSecond;
    return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
}

int32_t DiscRecord::leadOutMs() const {
    const int64_t ms = int64_t{leadOut} * 1000 / kFramesPerSecond;
    return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, std::numeric_limits<int32_t>::max()));
}

std::string discRecordPath(uint32_t discId) {
    char name[16];
    std::snprintf(name, sizeof name, "%8.8x.cdb", discId);
    return path::join(cdDatabaseFolder(), name);
}

}  // namespace sv::engine::cd
