// The flags of a name (plGetFlags): what kind of line a name makes, and
// whether its item can be reached.
//
// Rules kept here:
// - A bare "X:" is a CD drive of the drive table, never a mount point: its
//   "volume" is readable when a disc is in the drive. CD names are decoded
//   next (engine/cd/cd_paths.cpp). Any other drive form names nothing on this system.
// - Everything else is a native path, asked of the file system (links are
//   followed). A name that cannot be read is classified by its extension; one
//   without an extension is taken for a folder.
// - A folder, drive or playlist that cannot be read, and a plain name that
//   cannot be read, are marked missing (flMissing).
#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/cd/cd_paths.h"
#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/drive_table.h"
#include "platform/export.h"
#include "platform/path.h"

namespace sv::engine {

namespace {

struct Attributes {
    bool readable = false;
    bool folder = false;
};

int32_t flagsOfCdKind(int32_t kind) {
    switch (kind) {
        case 1:
            return kCDListFlags;
        case 2:
        case 4:
            return kCDDiscFlags;
        case 3:
        case 5:
            return flCDTrack;
        default:
            return 0;
    }
}

bool isBareDrive(std::string_view name) {
    return name.size() == 2 && path::driveLetter(name).has_value();
}

bool driveHasDisc(char letter) {
    const auto drive = cdDrive(letter);
    return drive && drive->audio;
}

Attributes attributesOf(std::string_view name) {
    if (name.empty() || path::driveLetter(name)) return {};
    struct stat info {};
    if (::stat(std::string(name).c_str(), &info) != 0) return {};
    return {true, S_ISDIR(info.st_mode)};
}

int32_t flagsOfKind(std::string_view name, bool folder) {
    if (folder) return kFolderFlags;
    if (!isPlaylistExtension(name)) return 0;
    return path::hasExtension(name, ".s3u") ? kS3UFlags : kPlaylistFlags;
}

int32_t withMissing(int32_t flags, bool readable) {
    const bool container = (flags & (flPlaylist | flFolder)) != 0;
    return (container || flags == 0) && !readable ? flags | flMissing : flags;
}

int32_t driveFlags(char letter) {
    const bool disc = driveHasDisc(letter);
    const int32_t kind = cdDrive(letter) ? kCDDriveFlags : flFolder;
    return withMissing(kind | (disc ? flBranch : flBranch | flMissing), disc);
}

}  // namespace

bool isPlaylistExtension(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kExtensions{".m3u", ".pls", ".aap", ".s3u"};
    // Taken apart once: this runs for every line of every playlist read.
    const std::string_view own = path::extension(name);
    if (own.size() != kExtensions[0].size()) return false;
    std::array<char, 4> lowered{};
    for (size_t i = 0; i < lowered.size(); ++i)
        lowered[i] =
            own[i] >= 'A' && own[i] <= 'Z' ? static_cast<char>(own[i] - 'A' + 'a') : own[i];
    const std::string_view ownLowered(lowered.data(), lowered.size());
    for (std::string_view extension : kExtensions)
        if (ownLowered == extension) return true;
    return false;
}

int32_t flagsOfName(std::string_view name) {
    if (isBareDrive(name)) return driveFlags(name.front());
    if (const auto cdPath = cd::parseCdPath(name)) return flagsOfCdKind(cdPath->kind);
    const Attributes attributes = attributesOf(name);
    if (!attributes.readable && path::extension(name).empty())
        return withMissing(kFolderFlags, false);
    return withMissing(flagsOfKind(name, attributes.folder), attributes.readable);
}

}  // namespace sv::engine

extern "C" SV_EXPORT int32_t plGetFlags(const char* name) {
    return sv::boundaryGuard("plGetFlags", int32_t{0},
                             [&] { return sv::engine::flagsOfName(name ? name : ""); });
}
