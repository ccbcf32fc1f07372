#include "app/core/cd_lines.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace sv::app {

namespace {

constexpr size_t kLoadedBlockSize = 21;
constexpr size_t kIdentityOffset = 5;
constexpr size_t kIdentitySize = 16;

std::string settingKey(char drive) {
    return std::string("CDID_") +
           static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

std::string storedIdentity(char drive) {
    char text[SV_CONFIG_STRING_SIZE];
    configString(settingKey(drive).c_str(), text, "");
    return text;
}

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
        if (!identity.empty() && equalsNoCase(identity, storedIdentity(drive))) continue;
        for (int32_t line = firstLineOf(pl, drive); line >= 0; line = firstLineOf(pl, drive))
            plDelBranch(pl, line);
    }
}

std::string engineDiscIdentity(char drive) {
    char identity[kIdentitySize] = {};
    getCDId(drive, identity);
    return std::string(identity, strnlen(identity, sizeof identity));
}

void rememberLoadedDisc(const std::vector<uint8_t>& block) {
    if (block.size() < kLoadedBlockSize) return;
    const char drive = static_cast<char>(block[0]);
    if (!std::isalpha(static_cast<unsigned char>(drive))) return;
    const char* identity = reinterpret_cast<const char*>(block.data() + kIdentityOffset);
    setConfigString(settingKey(drive).c_str(),
                    std::string(identity, strnlen(identity, kIdentitySize)).c_str());
}

}  // namespace sv::app
