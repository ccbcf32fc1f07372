// The drive table's contents: which sources the player has as drives, under
// which letters, and what each one holds when the table is built. The table
// itself lives in the platform layer (platform/drive_table.h); the monitor
// keeps the discs up to date afterwards.
#include <optional>
#include <string>
#include <vector>

#include "engine/cd/internal.h"
#include "platform/drive_table.h"

namespace sv::engine::cd {

namespace {

constexpr char kFirstLetter = 'D';
constexpr char kLastLetter = 'Z';

}  // namespace

void buildDriveTable() {
    std::vector<std::string> sources = systemCdDevices();
    for (std::string& image : configuredCdImages()) sources.push_back(std::move(image));
    std::vector<sv::CdDrive> drives;
    char letter = kFirstLetter;
    for (const std::string& source : sources) {
        // Sources beyond "Z:" get no drive.
        if (letter > kLastLetter) break;
        sv::CdDrive drive;
        drive.letter = letter++;
        drive.device = source;
        if (const std::optional<TableOfContents> toc = readTableOfContents(source)) {
            drive.mediaIdentity = mediaIdentity(*toc);
            drive.discId = discId(*toc);
            drive.audio = toc->hasAudio();
        }
        drives.push_back(std::move(drive));
    }
    sv::setCdDrives(std::move(drives));
}

std::optional<std::string> driveSource(char letter) {
    const std::optional<sv::CdDrive> drive = sv::cdDrive(letter);
    if (!drive) return std::nullopt;
    return drive->device;
}

std::optional<TableOfContents> driveTableOfContents(char letter) {
    const std::optional<std::string> source = driveSource(letter);
    if (!source) return std::nullopt;
    return readTableOfContents(*source);
}

}  // namespace sv::engine::cd
