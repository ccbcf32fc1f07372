// The "cdaudio" plug-in's answers for CD paths: the file-system hook
// (descriptions, CD paths as playlists, cache folders) and the file check.
// Names that are no CD path are left to the others (SV_NOT_MINE).
#include <cstring>
#include <string>

#include "engine/cd/cd_plugin.h"
#include "engine/cd/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "platform/drive_table.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

// Values of fsControlRec's operation field; any other value is answered SV_NOT_MINE.
enum Operation : int32_t {
    kGetDescription = 1,
    kSetDescription = 2,
    kLoadPlaylist = 3,
    kSavePlaylist = 4,
    kCacheFolder = 5,
};
// Both flags are ORed into the record's options, and only after the operation succeeded.
constexpr int32_t kNotCached = 0x800;         // plLoad: keep out of the directory cache
constexpr int32_t kAlreadyAnnounced = 0x400;  // plSave: no second BC_Pl_Change
// Written only for track paths; for discs and the disc list the format field is left as it was.
constexpr const char* kTrackFormat = "CD audio, 16 bit, 44100 Hz, stereo";

// The disc id is printed as at least eight lower-case hex digits: 0x1a2b gives
// ".../audiocd/00001a2b". The disc list has id 0, so it gives "00000000".
std::string cacheFolder(const CdPath& path) {
    return formatText("%s/audiocd/%8.8x", cdDatabaseFolder().c_str(),
                      static_cast<unsigned>(discIdOf(path)));
}

// Returns localization keys rather than text; cdCheckFile passes them through localize.
const char* typeText(const CdPath& path) {
    if (path.kind == kDiscList) return "CDDatabase###CD database";
    return path.isDisc() ? "AudioCD###Audio CD" : "AudioCDTrack###Audio CD track";
}

// A track gives its own length, a disc its lead-out time. A path without a record, or the disc
// list, gives 0.
int32_t lengthMs(const CdPath& path) {
    const std::optional<DiscRecord> record = readDiscRecord(discIdOf(path));
    if (!record) return 0;
    if (path.isTrack()) return record->trackLengthMs(path.track);
    if (path.isDisc()) return record->leadOutMs();
    return 0;
}

// A track the player can open: on a drive whose disc has it as audio.
bool playable(const CdPath& path) {
    if (path.kind != kDriveTrack) return false;
    const auto toc = driveTableOfContents(path.drive);
    return toc && path.track < toc->trackCount() && toc->audioTracks[path.track];
}

}  // namespace

// Parsed with parseCdPath only; the helpers that need a drive's disc id look it up themselves
// through discIdOf.
int32_t cdFileSystemControl(fsControlRec* record) {
    if (!record || !record->name) return SV_NOT_MINE;
    const std::optional<CdPath> path = parseCdPath(record->name);
    if (!path) return SV_NOT_MINE;
    switch (record->operation) {
        case kGetDescription:
            copyToBuffer(record->description, sizeof record->description, cdDescription(*path));
            return SV_OK;
        case kSetDescription:
            storeCdDescription(
                *path, std::string_view(record->description,
                                        strnlen(record->description, sizeof record->description)));
            return SV_OK;
        case kLoadPlaylist:
            // loadCdPlaylist returns false for track paths, so those fall through to other
            // handlers as SV_NOT_MINE.
            if (!record->playlist || !loadCdPlaylist(record->playlist, *path)) return SV_NOT_MINE;
            record->options |= kNotCached;
            return SV_OK;
        case kSavePlaylist:
            if (!record->playlist) return SV_NOT_MINE;
            // saveCdPlaylist reports Saved even when the disc has no record, so that case also
            // sets kAlreadyAnnounced.
            switch (saveCdPlaylist(record->playlist, *path)) {
                case SaveResult::NotADisc:
                    return SV_NOT_MINE;
                case SaveResult::Failed:
                    return SV_CANNOT_OPEN;
                case SaveResult::Saved:
                    record->options |= kAlreadyAnnounced;
                    return SV_OK;
            }
            // Reached only for a SaveResult value outside the three listed.
            return SV_CANNOT_OPEN;
        case kCacheFolder:
            copyToBuffer(record->cacheFolder, sizeof record->cacheFolder, cacheFolder(*path));
            return SV_OK;
        default:
            return SV_NOT_MINE;
    }
}

int32_t cdCheckFile(checkFileRec* file) {
    if (!file || !file->fileName) return SV_NOT_MINE;
    // decodeCdPath fills in a drive form's disc id, so the Disc ID line below shows the id of the
    // disc now in the drive.
    std::optional<CdPath> path = decodeCdPath(file->fileName);
    if (!path) return SV_NOT_MINE;
    // Only an open request is refused for unplayable paths; type, info and length checks answer
    // for any CD path.
    if ((file->request & SV_CHECK_OPEN) && !playable(*path)) return SV_NOT_MINE;
    file->furtherResult |= SV_CHECKED_NO_CACHE;
    if (file->request & SV_CHECK_TYPE)
        copyToBuffer(file->typeDescription, sizeof file->typeDescription,
                     localize(typeText(*path)));
    if (file->request & SV_CHECK_INFO) {
        // The text starts with byte 1, then the localized heading line, then "Disc ID: " followed
        // by at least eight lower-case hex digits.
        const std::string info = formatText(
            "\001%s\n%s: %.8x", localize("CDInfo###CD information").c_str(),
            localize("DiscID###Disc ID").c_str(), static_cast<unsigned>(discIdOf(*path)));
        copyToBuffer(file->information, sizeof file->information, info);
        file->informationFlags = 0;
    }
    if (file->request & SV_CHECK_LENGTH) file->lengthMs = lengthMs(*path);
    if ((file->request & SV_CHECK_FORMAT) && path->isTrack())
        copyToBuffer(file->format, sizeof file->format, kTrackFormat);
    return SV_OK;
}

}  // namespace sv::engine::cd
