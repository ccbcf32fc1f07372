// Descriptions of CD paths come from the CD database: the disc's title, the
// track's title, or texts that say the disc is unknown. Written descriptions
// go back into the disc's record; a disc without a record, or a track it
// does not have, is left alone.
#include <string>
#include <string_view>

#include "engine/cd/cd_plugin.h"
#include "engine/cd/internal.h"
#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

// Config key under which the disc list's own description is kept; storeCdDescription writes it and
// discListDescription reads it back.
constexpr const char* kDiscListSetting = "CDDBDesc";

// An empty setting falls back to the localized "CD database" text, so storing an empty description
// for the disc list brings back the default name.
std::string discListDescription() {
    char text[SV_CONFIG_STRING_SIZE];
    configString(kDiscListSetting, text, "");
    return text[0] ? std::string(text) : localize("CDDatabase###CD database");
}

// Guards every index into trackTitles: a negative track, or one at or past trackCount, counts as
// absent.
bool hasTrack(const DiscRecord& record, int32_t track) {
    return track >= 0 && track < record.trackCount;
}

// Every name a disc or one of its tracks is shown under gets a fresh answer.
void queueDiscQueries(uint32_t discId) {
    // The drive name, e.g. "D:", is queried only while a drive of the table holds the disc; the
    // virtual disc path is queried in every case.
    if (const auto drive = driveHoldingDisc(discId)) queueEngineInfoQuery(driveName(*drive));
    queueEngineInfoQuery(path::virtualCdDiscPath(discId));
}

void queueTrackQueries(uint32_t discId, int32_t track) {
    if (const auto drive = driveHoldingDisc(discId))
        queueEngineInfoQuery(driveTrackName(*drive, track));
    // driveTrackName adds one to the 0-based index itself, so only the virtual path is handed
    // track + 1 here.
    queueEngineInfoQuery(path::virtualCdTrackPath(discId, track + 1));
}

}  // namespace

// A missing record and an empty title both give the localized "Unknown".
std::string discTitleOf(const DiscRecord* record) {
    return record && !record->discTitle.empty() ? record->discTitle
                                                : localize("CDUnknown###Unknown");
}

std::string trackTitleOf(const DiscRecord* record, int32_t track) {
    if (record && hasTrack(*record, track) && !record->trackTitles[track].empty())
        return record->trackTitles[track];
    // An untitled or out-of-range track gets a one-based label: index 4 gives "Track 5".
    return localize("Track###Track") + " " + std::to_string(track + 1);
}

std::string cdDescription(const CdPath& path) {
    if (path.kind == kDiscList) return discListDescription();
    // Drive forms reach the record through their drive's disc id; when no record exists, the disc
    // and track fallbacks above are used.
    const std::optional<DiscRecord> record = readDiscRecord(discIdOf(path));
    const DiscRecord* known = record ? &*record : nullptr;
    return path.isDisc() ? discTitleOf(known) : trackTitleOf(known, path.track);
}

void storeCdDescription(const CdPath& path, std::string_view text) {
    if (path.kind == kDiscList) {
        setConfigString(kDiscListSetting, std::string(text).c_str());
        queueEngineInfoQuery(path::virtualCdDiscListPath());
        return;
    }
    const uint32_t discId = discIdOf(path);
    std::optional<DiscRecord> record = readDiscRecord(discId);
    // A disc without a record gets none made here, so the text is dropped.
    if (!record) return;
    if (path.isDisc()) {
        record->discTitle = cutUtf8(text, kDiscTitleMax);
        if (writeDiscRecord(*record)) queueDiscQueries(discId);
        return;
    }
    if (!hasTrack(*record, path.track)) return;
    record->trackTitles[path.track] = cutUtf8(text, kTitleMax);
    // Queries are queued only after the write succeeds, so a failed write announces nothing.
    if (writeDiscRecord(*record)) queueTrackQueries(discId, path.track);
}

}  // namespace sv::engine::cd

extern "C" SV_EXPORT int32_t cdaDesc(const char* name, char* description) {
    if (!description) return 0;
    // Cleared before the guarded work, so a name that is no CD path leaves an empty string.
    description[0] = '\0';
    return sv::boundaryGuard("cdaDesc", int32_t{0}, [&] {
        const auto path = sv::engine::cd::parseCdPath(name ? name : "");
        if (!path) return int32_t{0};
        sv::copyToBuffer(description, SV_DESC_SIZE, sv::engine::cd::cdDescription(*path));
        return sv::engine::kTrue;
    });
}

extern "C" SV_EXPORT int32_t setCdaDesc(const char* name, const char* description) {
    return sv::boundaryGuard("setCdaDesc", int32_t{0}, [&] {
        const auto path = sv::engine::cd::parseCdPath(name ? name : "");
        if (!path) return int32_t{0};
        // A null description is stored as empty text; kTrue is returned even when
        // storeCdDescription drops the text for lack of a record or track.
        sv::engine::cd::storeCdDescription(*path, description ? description : "");
        return sv::engine::kTrue;
    });
}
