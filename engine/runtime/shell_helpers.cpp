// Shell helpers: directory chains, permission bits, CD drive queries and the
// platform version queries. There is no Windows shell here; the version
// queries answer as a modern one would, so every caller takes its newest path.
#include "engine/runtime/shell_helpers.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/drive_table.h"
#include "platform/path.h"

namespace sv::engine {

bool clearReadOnly(std::string_view file) {
    std::string name(file);
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) return false;
    if (info.st_mode & S_IWUSR) return true;
    return chmod(name.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

bool isCDPath(std::string_view name) {
    if (name.size() < 2 || name[1] != ':') return false;
    auto letter = path::driveLetter(name);
    return letter && cdDrive(*letter).has_value();
}

uint32_t cdSerial(std::string_view name) {
    if (!isCDPath(name)) return 0;
    auto drive = cdDrive(name[0]);
    return drive ? drive->discId : 0;
}

}  // namespace sv::engine

using sv::engine::kTrue;

namespace {

constexpr int32_t kModernVersion = 600;

}  // namespace

extern "C" SV_EXPORT int32_t shellVer(void) {
    return kModernVersion;
}
extern "C" SV_EXPORT int32_t comctlVer(void) {
    return kModernVersion;
}
extern "C" SV_EXPORT int32_t comdlgVer(void) {
    return kModernVersion;
}
extern "C" SV_EXPORT int32_t shlwapiVer(void) {
    return kModernVersion;
}
extern "C" SV_EXPORT int32_t isWin2K(void) {
    return kTrue;
}
extern "C" SV_EXPORT int32_t isWinXP(void) {
    return kTrue;
}
extern "C" SV_EXPORT int32_t isWin98(void) {
    return 0;
}

// Every prefix that ends before a separator, and the whole path, is made in
// turn; what exists already or cannot be made is passed over.
extern "C" SV_EXPORT void createPath(const char* path) {
    if (!path) return;
    std::string text(path);
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !sv::path::isSeparator(text[i])) continue;
        std::string prefix = text.substr(0, i);
        if (prefix.empty() || prefix.back() == ':') continue;
        for (char& c : prefix)
            if (c == '\\') c = '/';
        mkdir(prefix.c_str(), 0777);
    }
}
