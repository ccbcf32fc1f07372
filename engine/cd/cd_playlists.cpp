// CD paths as playlists. The list of discs is the CD database folder's
// records; a disc lists its tracks in the record's play order (all tracks
// in order when it has none). A disc in a drive that the database does not
// know yet gets its record made from the drive the first time it is listed.
//
// Saving a disc's playlist stores the order of its tracks as the play order:
// lines that are not tracks of this disc are left out, and an order that is
// every track in sequence is stored as "no play order".
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/cd/cd_plugin.h"
#include "engine/cd/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

constexpr int32_t kDiscLineFlags = flCDDisc | flBranch | flCD;  // 0x2480
constexpr size_t kRecordSuffixLength = 4;                       // ".cdb"

Playlist asPlaylist(void* playlist) {
    return static_cast<Playlist>(playlist);
}

void addLine(Playlist pl, int32_t flags, int32_t timeMs, const std::string& name,
             const std::string& desc) {
    PlLine line{};
    line.flags = flags;
    line.time = timeMs;
    plAddLine(pl, &line, name.c_str(), desc.c_str(), nullptr);
}

// The names of the record files in the database folder, sorted.
std::vector<std::string> recordFileStems() {
    std::vector<std::string> stems;
    const std::string folder = cdDatabaseFolder();
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return stems;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() <= kRecordSuffixLength || !path::hasExtension(name, ".cdb")) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        struct stat info {};
        if (entry->d_type == DT_UNKNOWN &&
            (::stat((folder + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)))
            continue;
        stems.push_back(name.substr(0, name.find('.')));
    }
    ::closedir(directory);
    std::sort(stems.begin(), stems.end());
    return stems;
}

void loadDiscList(Playlist pl) {
    for (const std::string& stem : recordFileStems()) {
        uint32_t id = 0;
        if (std::sscanf(stem.c_str(), "%8x", &id) != 1) continue;
        const std::optional<DiscRecord> record = readDiscRecord(id);
        addLine(pl, kDiscLineFlags, record ? record->leadOutMs() : 0, "CD:\\" + stem + ".m3u",
                discTitleOf(record ? &*record : nullptr));
    }
}

std::vector<int32_t> playingOrder(const DiscRecord& record) {
    std::vector<int32_t> order;
    if (record.playOrder.empty()) {
        for (int32_t t = 0; t < record.trackCount; ++t) order.push_back(t);
        return order;
    }
    for (int32_t t : record.playOrder)
        if (t >= 0 && t < record.trackCount) order.push_back(t);
    return order;
}

void addTracks(Playlist pl, const DiscRecord& record, const CdPath& path) {
    for (int32_t t : playingOrder(record)) {
        const std::string name =
            path.drive ? driveTrackName(path.drive, t) : knownTrackName(record.discId, t);
        addLine(pl, flCDTrack, record.trackLengthMs(t), name, trackTitleOf(&record, t));
    }
}

// The record of the disc in a drive; made from the drive (and stored) when
// the database does not know the disc yet.
std::optional<DiscRecord> driveRecord(char drive, uint32_t discId) {
    if (std::optional<DiscRecord> known = readDiscRecord(discId)) return known;
    std::optional<DiscRecord> created = createDiscRecord(drive);
    if (!created) return std::nullopt;
    if (writeDiscRecord(*created))
        broadcastPlaylistChange(path::virtualCdDiscListPath());
    else
        debugLinef("CD database: the record of disc %8.8x could not be written",
                   static_cast<unsigned>(created->discId));
    return created;
}

}  // namespace

bool loadCdPlaylist(void* playlist, const CdPath& path) {
    Playlist pl = asPlaylist(playlist);
    switch (path.kind) {
        case kDiscList:
            loadDiscList(pl);
            return true;
        case kKnownDisc:
            if (const auto record = readDiscRecord(path.discId)) addTracks(pl, *record, path);
            return true;
        case kDriveDisc:
            if (const auto record = driveRecord(path.drive, discIdOf(path)))
                addTracks(pl, *record, path);
            return true;
        default:
            return false;
    }
}

SaveResult saveCdPlaylist(void* playlist, const CdPath& path) {
    if (!path.isDisc()) return SaveResult::NotADisc;
    const uint32_t discId = discIdOf(path);
    std::optional<DiscRecord> record = readDiscRecord(discId);
    if (!record) return SaveResult::Saved;  // nothing to keep the order in
    Playlist pl = asPlaylist(playlist);
    std::vector<int32_t> order;
    for (int32_t i = 0, count = plGetCount(pl); i < count; ++i) {
        const std::optional<CdPath> line = decodeCdPath(plGetName(pl, i));
        if (!line || !line->isTrack() || line->discId != discId) continue;
        if (line->track >= record->trackCount) continue;
        if (order.size() < static_cast<size_t>(kMaxTracks)) order.push_back(line->track);
    }
    bool everyTrackInOrder = static_cast<int32_t>(order.size()) == record->trackCount;
    for (size_t i = 0; everyTrackInOrder && i < order.size(); ++i)
        everyTrackInOrder = order[i] == static_cast<int32_t>(i);
    if (everyTrackInOrder)
        record->playOrder.clear();
    else
        record->playOrder = std::move(order);
    if (!writeDiscRecord(*record)) return SaveResult::Failed;
    cddbChangeNotify(discId);
    return SaveResult::Saved;
}

}  // namespace sv::engine::cd
