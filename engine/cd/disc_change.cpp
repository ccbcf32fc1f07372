// What everyone learns when a disc's data changes, and the drive queries
// (cddbId, getCDId) that read the disc in a drive now.
#include <string>

#include "engine/cd/cd_paths.h"
#include "engine/cd/internal.h"
#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

// The playlist change is broadcast before the information query is queued for the same name.
void announceName(const std::string& name) {
    broadcastPlaylistChange(name);
    queueEngineInfoQuery(name);
}

}  // namespace

// The disc's virtual path is always announced. The drive name "X:" is announced as well only when
// some drive holds the disc now.
void announceDiscChange(uint32_t discId) {
    announceName(path::virtualCdDiscPath(discId));
    if (const auto drive = driveHoldingDisc(discId)) announceName(driveName(*drive));
}

}  // namespace sv::engine::cd

extern "C" SV_EXPORT void cddbChangeNotify(uint32_t discId) {
    sv::boundaryGuard("cddbChangeNotify", [&] { sv::engine::cd::announceDiscChange(discId); });
}

// Answers 0 when the letter names no drive, the drive has no disc, or its table of contents cannot
// be read.
extern "C" SV_EXPORT uint32_t cddbId(char drive) {
    return sv::boundaryGuard("cddbId", uint32_t{0}, [&] {
        const auto toc = sv::engine::cd::driveTableOfContents(drive);
        return toc ? sv::engine::cd::discId(*toc) : uint32_t{0};
    });
}

// The identity is emptied before the guard, so any failure leaves an empty string. The caller's
// buffer must hold 16 bytes.
extern "C" SV_EXPORT void getCDId(char drive, char* identity) {
    if (!identity) return;
    identity[0] = '\0';
    sv::boundaryGuard("getCDId", [&] {
        const auto toc = sv::engine::cd::driveTableOfContents(drive);
        if (toc) sv::copyToBuffer(identity, 16, sv::engine::cd::mediaIdentity(*toc));
    });
}
