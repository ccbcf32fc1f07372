/*
 * Keeps the current playlist's CD lines in step with the discs in the drives. Each drive's last
 * known identity is a config string keyed by "CDID_" and the upper-case letter. rememberLoadedDisc
 * writes that string when a disc is loaded. At start-up dropStaleCdLines compares each drive's
 * current identity against the stored one and deletes that drive's lines when they differ.
 */
#include "app/core/cd_lines.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/drive_table.h"
#include "platform/text.h"

namespace sv::app {

namespace {

constexpr size_t kIdentitySize = sizeof(cdLoadedRec::mediaIdentity);

// The letter is upper-cased, so 'd' and 'D' share one setting.
std::string settingKey(char drive) {
    return std::string("CDID_") +
           static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

std::string storedIdentity(char drive) {
    char text[SV_CONFIG_STRING_SIZE];
    configString(settingKey(drive).c_str(), text, "");
    return text;
}

// A line belongs to a drive when its second character is ':' and its first matches the drive
// letter without regard to case.
bool isLineOfDrive(std::string_view name, char drive) {
    return name.size() >= 2 && name[1] == ':' &&
           std::toupper(static_cast<unsigned char>(name[0])) ==
               std::toupper(static_cast<unsigned char>(drive));
}

// The first line of the drive, from the top; -1 when none is left.
int32_t firstLineOf(Playlist pl, char drive) {
    for (int32_t i = 0, count = plGetCount(pl); i < count; ++i)
        if (isLineOfDrive(plGetName(pl, i), drive)) return i;
    return -1;
}

}  // namespace

void dropStaleCdLines(Playlist pl, const std::vector<char>& drives,
                      const DiscIdentityReader& identityOf) {
    for (char drive : drives) {
        const std::string identity = identityOf(drive);
        // An empty identity means no disc, and its lines are always dropped, even when the stored
        // identity is empty too.
        if (!identity.empty() && equalsNoCase(identity, storedIdentity(drive))) continue;
        // Each deletion shifts later lines, so the search starts from the top again until no line
        // of the drive is left.
        for (int32_t line = firstLineOf(pl, drive); line >= 0; line = firstLineOf(pl, drive))
            plDelBranch(pl, line);
    }
}

std::string driveTableIdentity(char drive) {
    const std::optional<CdDrive> entry = cdDrive(drive);
    // A drive missing from the table reads as "", which dropStaleCdLines treats as holding no
    // disc.
    return entry ? entry->mediaIdentity : std::string();
}

void rememberLoadedDisc(const std::vector<uint8_t>& block) {
    cdLoadedRec loaded{};
    // A block shorter than the record is ignored, so no partial record is ever read.
    if (block.size() < sizeof loaded) return;
    // Copying into a local record avoids reading the vector's bytes through a possibly misaligned
    // struct pointer.
    std::memcpy(&loaded, block.data(), sizeof loaded);
    if (!std::isalpha(static_cast<unsigned char>(loaded.letter))) return;
    setConfigString(
        settingKey(loaded.letter).c_str(),
        std::string(loaded.mediaIdentity, strnlen(loaded.mediaIdentity, kIdentitySize)).c_str());
}

}  // namespace sv::app
