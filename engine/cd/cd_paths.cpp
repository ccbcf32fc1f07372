// Decoding CD paths (checkCDA, decodeCDA). A name is classified by its
// shape; only the drive forms look at the drive table, whose entries say
// whether a drive holds an audio disc.
#include "engine/cd/cd_paths.h"

#include <charconv>

#include "engine/cd/table_of_contents.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/drive_table.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

// Matched case-sensitively, so "cd:\..." is not treated as virtual and goes to the drive parser
// instead.
constexpr std::string_view kCdPrefix = "CD:\\";

// Hexadecimal in either case; 0 when the text is not a 32-bit hex number.
uint32_t hexId(std::string_view text) {
    uint32_t id = 0;
    // Base 16 accepts no "0x" prefix. An overflow sets an error and trailing text leaves end
    // short, so "1a2b3c4dz" gives 0. This makes a bad id indistinguishable from id 0.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

// The 0-based index of a track's file name; nothing without digits or for
// a number outside 1 .. kMaxTracks ("track00.cda" is no track).
std::optional<int32_t> trackIndex(std::string_view fileName) {
    const std::optional<int> number = path::trackNumber(fileName);
    // "track05.cda" gives 5, stored as index 4; "track00.cda" and numbers above kMaxTracks are
    // rejected.
    if (!number || *number < 1 || *number > kMaxTracks) return std::nullopt;
    return *number - 1;
}

std::optional<CdPath> parseVirtual(std::string_view rest) {
    if (const size_t slash = rest.find('\\'); slash != std::string_view::npos) {
        // A bad track name rejects the whole path, but a bad id still yields kKnownTrack with disc
        // id 0.
        const auto track = trackIndex(rest.substr(slash + 1));
        if (!track) return std::nullopt;
        return CdPath{kKnownTrack, 0, hexId(rest.substr(0, slash)), *track};
    }
    // Only the text before the first dot is read, and the extension is not checked: "1a2b3c4d.m3u"
    // gives kKnownDisc 0x1a2b3c4d.
    const std::string_view idText = rest.substr(0, rest.find('.'));
    if (idText == "*") return CdPath{kDiscList, 0, 0, 0};
    return CdPath{kKnownDisc, 0, hexId(idText), 0};
}

bool holdsAudioDisc(char letter) {
    const std::optional<CdDrive> drive = cdDrive(letter);
    return drive && drive->audio;
}

std::optional<CdPath> parseDrive(std::string_view name) {
    const std::optional<char> letter = path::driveLetter(name);
    // Drive forms are accepted only while the drive table lists the drive with an audio disc.
    if (!letter || !holdsAudioDisc(*letter)) return std::nullopt;
    // Both "D:" and "D:\" leave an empty rest, so both name the drive's disc.
    const std::string_view rest = name.size() > 3 ? name.substr(3) : std::string_view{};
    if (rest.empty() || rest == "\\") return CdPath{kDriveDisc, *letter, 0, 0};
    if (!path::hasExtension(rest, ".cda")) return std::nullopt;
    const auto track = trackIndex(rest);
    if (!track) return std::nullopt;
    return CdPath{kDriveTrack, *letter, 0, *track};
}

}  // namespace

std::optional<CdPath> parseCdPath(std::string_view name) {
    if (name.starts_with(kCdPrefix)) return parseVirtual(name.substr(kCdPrefix.size()));
    return parseDrive(name);
}

std::optional<CdPath> decodeCdPath(std::string_view name) {
    std::optional<CdPath> decoded = parseCdPath(name);
    // Only drive forms carry a letter. Their id comes from the table, or becomes 0 if the drive
    // has left the table since parsing.
    if (decoded && decoded->drive != 0) {
        const std::optional<CdDrive> drive = cdDrive(decoded->drive);
        decoded->discId = drive ? drive->discId : 0;
    }
    return decoded;
}

std::optional<char> driveHoldingDisc(uint32_t discId) {
    // Id 0 never matches. Drives are scanned in table order, and the first audio drive holding the
    // id wins.
    if (discId == 0) return std::nullopt;
    for (const CdDrive& drive : cdDrives())
        if (drive.audio && drive.discId == discId) return drive.letter;
    return std::nullopt;
}

uint32_t discIdOf(const CdPath& path) {
    if (path.drive == 0) return path.discId;
    const std::optional<CdDrive> drive = cdDrive(path.drive);
    // Looked up at each call, so the result follows whatever disc the drive holds now.
    return drive ? drive->discId : 0;
}

std::string knownTrackName(uint32_t discId, int32_t track) {
    // Upper-case id and one-based two-digit track: id 0x1a2b3c4d with index 4 gives
    // "CD:\1A2B3C4D\track05.cda".
    return formatText("CD:\\%8.8X\\track%2.2d.cda", static_cast<unsigned>(discId), track + 1);
}

std::string driveTrackName(char drive, int32_t track) {
    return path::driveTrackPath(drive, track + 1);
}

std::string driveName(char drive) {
    return std::string{drive, ':'};
}

}  // namespace sv::engine::cd

namespace {

int32_t answer(const std::optional<sv::engine::cd::CdPath>& decoded, int32_t* kind, char* drive,
               uint32_t* discId, int32_t* track) {
    // On failure every non-null out-parameter still receives CdPath's defaults (kind 0) and 0 is
    // returned; null pointers are skipped.
    const sv::engine::cd::CdPath path = decoded.value_or(sv::engine::cd::CdPath{});
    if (kind) *kind = path.kind;
    if (drive) *drive = path.drive;
    if (discId) *discId = path.discId;
    if (track) *track = path.track;
    return decoded ? sv::engine::kTrue : 0;
}

}  // namespace

extern "C" SV_EXPORT int32_t checkCDA(const char* name, int32_t* kind, char* drive,
                                      uint32_t* discId, int32_t* track) {
    return sv::boundaryGuard("checkCDA", int32_t{0}, [&] {
        return answer(sv::engine::cd::parseCdPath(name ? name : ""), kind, drive, discId, track);
    });
}

extern "C" SV_EXPORT int32_t decodeCDA(const char* name, int32_t* kind, char* drive,
                                       uint32_t* discId, int32_t* track) {
    return sv::boundaryGuard("decodeCDA", int32_t{0}, [&] {
        return answer(sv::engine::cd::decodeCdPath(name ? name : ""), kind, drive, discId, track);
    });
}
