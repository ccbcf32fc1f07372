// Disc ids and media identities are pure functions of the table of contents,
// so the same disc gives the same answers from a drive and from an image.
#include "engine/cd/table_of_contents.h"

#include <cinttypes>
#include <cstdio>

namespace sv::engine::cd {

namespace {

int32_t digitSum(int32_t value) {
    int32_t sum = 0;
    for (; value > 0; value /= 10) sum += value % 10;
    return sum;
}

}  // namespace

bool TableOfContents::hasAudio() const {
    for (bool audio : audioTracks)
        if (audio) return true;
    return false;
}

int32_t TableOfContents::trackFrames(int32_t index) const {
    if (index < 0 || index >= trackCount()) return 0;
    const int32_t end = index + 1 < trackCount() ? trackStarts[index + 1] : leadOut;
    return end > trackStarts[index] ? end - trackStarts[index] : 0;
}

uint32_t discId(const TableOfContents& toc) {
    if (toc.trackStarts.empty()) return 0;
    uint32_t sum = 0;
    for (int32_t start : toc.trackStarts) sum += digitSum(start / kFramesPerSecond);
    const int32_t length =
        toc.leadOut / kFramesPerSecond - toc.trackStarts.front() / kFramesPerSecond;
    return ((sum % 255) << 24) | (static_cast<uint32_t>(length) << 8) |
           static_cast<uint32_t>(toc.trackCount());
}

std::string mediaIdentity(const TableOfContents& toc) {
    if (toc.trackStarts.empty()) return {};
    // FNV-1a over the track count, the starts and the lead-out, folded to 60
    // bits so that it fits the 16-byte identity fields with their terminator.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (value >> shift) & 0xff;
            hash *= 0x100000001b3ull;
        }
    };
    mix(static_cast<uint32_t>(toc.trackCount()));
    for (int32_t start : toc.trackStarts) mix(static_cast<uint32_t>(start));
    mix(static_cast<uint32_t>(toc.leadOut));
    const uint64_t folded = (hash ^ (hash >> 60)) & 0x0fffffffffffffffull;
    char text[17];
    std::snprintf(text, sizeof text, "%" PRIx64, folded == 0 ? uint64_t{1} : folded);
    return text;
}

}  // namespace sv::engine::cd
