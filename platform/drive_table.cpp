// The drive table is read by any thread (path checks, the scanner) and
// replaced by the CD layer; one mutex guards it and readers get copies.
#include "platform/drive_table.h"

#include <cctype>
#include <mutex>

#include "platform/immortal.h"

namespace sv {

namespace {

std::mutex tableMutex;
// Guarded by tableMutex.
std::vector<CdDrive>& table() {
    static Immortal<std::vector<CdDrive>> drives;
    return *drives;
}

}  // namespace

void setCdDrives(std::vector<CdDrive> drives) {
    for (CdDrive& drive : drives)
        drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive.letter)));
    std::lock_guard lock(tableMutex);
    table() = std::move(drives);
}

bool setCdDriveDisc(char letter, std::string mediaIdentity, uint32_t discId, bool audio) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::lock_guard lock(tableMutex);
    for (CdDrive& drive : table()) {
        if (drive.letter != upper) continue;
        drive.mediaIdentity = std::move(mediaIdentity);
        drive.discId = discId;
        drive.audio = audio;
        return true;
    }
    return false;
}

std::vector<CdDrive> cdDrives() {
    std::lock_guard lock(tableMutex);
    return table();
}

std::optional<CdDrive> cdDrive(char letter) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::lock_guard lock(tableMutex);
    for (const CdDrive& drive : table())
        if (drive.letter == upper) return drive;
    return std::nullopt;
}

}  // namespace sv
