// The drive table: the CD drives the player knows, each under a drive letter
// from "D" upward. Real drives (found through the CD stack) and CD images
// named in the settings both appear here. A drive letter names a CD drive of
// this table, never a mount point of real files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"

namespace sv {

struct CdDrive {
    char letter = 0;            // upper case
    std::string device;         // a device node (/dev/sr0) or an image file (.cue, .toc)
    std::string mediaIdentity;  // the disc's identity (hexadecimal); empty when no disc
    uint32_t discId = 0;        // the CD database id of the disc; 0 when none can be read
    bool audio = false;         // the disc in the drive has audio tracks
};

// Replaces the table; the CD layer calls this when it builds the table.
SV_EXPORT void setCdDrives(std::vector<CdDrive> drives);
// Replaces what the table says of one drive's disc (the drive stays); false
// when the letter is not in the table.
SV_EXPORT bool setCdDriveDisc(char letter, std::string mediaIdentity, uint32_t discId, bool audio);
SV_EXPORT std::vector<CdDrive> cdDrives();
SV_EXPORT std::optional<CdDrive> cdDrive(char letter);  // either case

}  // namespace sv
