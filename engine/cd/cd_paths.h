// The CD paths: the names under which discs and tracks appear in playlists.
//   1  CD:\*.m3u                   every disc the CD database knows
//   2  CD:\1a2b3c4d.m3u            a known disc, as a playlist of its tracks
//   3  CD:\1A2B3C4D\track05.cda    a track of a known disc
//   4  D:\ (or D:)                 the audio disc in a drive of the drive table
//   5  D:\track05.cda              a track of that disc
// The prefix "CD:\" is exact (upper case); ids are hexadecimal in either
// case; a track's number is read from the digits of its file name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sv::engine::cd {

enum CdPathKind : int32_t {
    kDiscList = 1,
    kKnownDisc = 2,
    kKnownTrack = 3,
    kDriveDisc = 4,
    kDriveTrack = 5,
};

struct CdPath {
    int32_t kind = 0;
    char drive = 0;       // upper case; kinds 4 and 5
    uint32_t discId = 0;  // kinds 2 and 3; for 4 and 5 only after withDriveDiscId
    int32_t track = 0;    // 0-based; kinds 3 and 5

    bool isTrack() const { return kind == kKnownTrack || kind == kDriveTrack; }
    bool isDisc() const { return kind == kKnownDisc || kind == kDriveDisc; }
};

// What the name's shape says; nothing when it is no CD path. A track name
// must give a number from 1 to 256 (a disc holds at most 256 tracks).
std::optional<CdPath> parseCdPath(std::string_view name);
// The same with the disc id of a drive form filled in from the drive table.
std::optional<CdPath> decodeCdPath(std::string_view name);

// The drive of the drive table whose audio disc has this id.
std::optional<char> driveHoldingDisc(uint32_t discId);
// The disc id a CD path names: its own, or that of its drive's disc.
uint32_t discIdOf(const CdPath& path);

// "CD:\1A2B3C4D\track05.cda" (the id in upper case, as disc playlists list it).
std::string knownTrackName(uint32_t discId, int32_t track);
// "D:\track05.cda".
std::string driveTrackName(char drive, int32_t track);
// "D:".
std::string driveName(char drive);

}  // namespace sv::engine::cd
