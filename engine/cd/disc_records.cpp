// The CD database's files: one xmcd file per disc in the CD database folder,
// read whole, written through a temporary file and a rename so that a failed
// save keeps the old file, and new records made from the disc in a drive.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/cd/internal.h"
#include "engine/runtime/config.h"
#include "engine/runtime/shell_helpers.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"

namespace sv::engine::cd {

namespace {

// Far above any real record (256 tracks of long texts stay below 200 KiB).
constexpr size_t kRecordFileMax = size_t{1} << 20;

}  // namespace

std::optional<DiscRecord> readDiscRecord(uint32_t discId) {
    const std::optional<std::string> bytes =
        readRegularFile(discRecordPath(discId), kRecordFileMax);
    if (!bytes) return std::nullopt;
    return parseXmcd(*bytes, discId);
}

bool writeDiscRecord(const DiscRecord& record) {
    std::error_code ignored;  // a folder that cannot be made fails the write below
    std::filesystem::create_directories(cdDatabaseFolder(), ignored);
    const std::string file = discRecordPath(record.discId);
    clearReadOnly(file);  // a file that is not there yet stays so
    std::string error;
    if (writeFileAtomically(file, xmcdText(record), &error)) return true;
    debugLine("cddbSetInfo: " + file + ": " + error);
    return false;
}

DiscRecord recordFromTableOfContents(const TableOfContents& toc) {
    DiscRecord record;
    record.discId = discId(toc);
    record.mediaIdentity = mediaIdentity(toc);
    const int32_t tracks = std::min(toc.trackCount(), kMaxTracks);
    record.ensureTracks(tracks);
    std::copy_n(toc.trackStarts.begin(), tracks, record.trackOffsets.begin());
    // The table's lead-out is already the frame after the last track.
    record.leadOut = toc.leadOut;
    record.discLengthSeconds = toc.leadOut / kFramesPerSecond;
    record.submittedVia = kSubmittedVia;
    return record;
}

std::optional<DiscRecord> createDiscRecord(char letter) {
    const std::optional<TableOfContents> toc = driveTableOfContents(letter);
    if (!toc || toc->trackCount() == 0) return std::nullopt;
    DiscRecord record = recordFromTableOfContents(*toc);
    importTitles(record);
    return record;
}

}  // namespace sv::engine::cd
