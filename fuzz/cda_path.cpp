// Fuzzes the CD path decoder with arbitrary names, with one drive of the
// drive table holding an audio disc. Checked beyond the sanitizers: the kind
// is one of the five, a track index is that of a track a disc can have, and
// the names the engine writes for a decoded track decode to the same track.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/cd/cd_paths.h"
#include "engine/cd/table_of_contents.h"
#include "platform/drive_table.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool tableReady = [] {
        sv::setCdDrives({{'D', "/nonexistent.cue", "1f", 0x0b012a02, true}});
        return true;
    }();
    (void)tableReady;
    using namespace sv::engine::cd;
    const std::string name(reinterpret_cast<const char*>(data), size);
    const auto decoded = decodeCdPath(name);
    if (!decoded) return 0;
    check(decoded->kind >= kDiscList && decoded->kind <= kDriveTrack);
    if (!decoded->isTrack()) return 0;
    check(decoded->track >= 0 && decoded->track < kMaxTracks);
    const std::string again = decoded->kind == kKnownTrack
                                  ? knownTrackName(decoded->discId, decoded->track)
                                  : driveTrackName(decoded->drive, decoded->track);
    const auto redecoded = decodeCdPath(again);
    check(redecoded && redecoded->kind == decoded->kind && redecoded->track == decoded->track &&
          redecoded->discId == decoded->discId);
    return 0;
}
