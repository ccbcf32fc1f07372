// The drive table: the audio CD drives the player knows, each under a drive
// letter from "D" upward. Real drives (found through the CD stack) and CD
// images named in the settings both appear here. A drive letter names a CD
// drive of this table, never a mount point of real files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"

namespace sv {

struct CdDrive {
    char letter = 0;          // upper case
    std::string device;       // a device node (/dev/sr0) or an image file (.cue, .toc)
    std::string volumeLabel;  // "Audio CD" while an audio disc is in the drive
    uint32_t serial = 0;      // the volume serial of the disc in the drive, 0 when none
};

// Replaces the table; the CD layer calls this when drives or discs change.
SV_EXPORT void setCdDrives(std::vector<CdDrive> drives);
SV_EXPORT std::vector<CdDrive> cdDrives();
SV_EXPORT std::optional<CdDrive> cdDrive(char letter);  // either case

}  // namespace sv
