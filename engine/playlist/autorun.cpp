// A folder's own playlist: the "Playlist" value of section "Sonvel" in its
// autorun.inf, or, on the root of a medium, the first name of the setting
// "cdAutoOpen" that the folder holds.
//
// Rules kept here:
// - Both come from outside (autorun.inf from the medium itself): only a plain
//   file name of a regular file in that very folder is accepted, never a
//   path, ".", ".." or a folder, so a load can neither leave the medium's
//   folder nor recurse into it.
// - File names on a medium made on Windows may come in any case: a name
//   matches the folder's entries without regard to case, an exact match first.
// - An autorun.inf that cannot be read is ignored, and so is one that is not
//   a regular file (a FIFO would hold the thread) or is above
//   kTextFileMaxBytes.
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr std::string_view kAutorunFile = "autorun.inf";
constexpr std::string_view kAutorunSection = "Sonvel";
constexpr std::string_view kAutorunKey = "Playlist";
constexpr char kAutoOpenKey[] = "cdAutoOpen";
constexpr char kAutoOpenDefault[] = "playlist.m3u|cd.m3u";

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && !path::driveLetter(name) &&
           !path::isUrl(name);
}

bool isRegularFile(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder's regular file of that plain name, as a full path.
std::optional<std::string> playlistIn(std::string_view folder, std::string_view name,
                                      const std::vector<std::string>& entries) {
    const auto entry = plainEntryNamed(name, entries);
    if (!entry) return std::nullopt;
    auto full = path::contained(folder, *entry);  // a link must stay in the folder
    if (!full || !isRegularFile(*full)) return std::nullopt;
    return full;
}

}  // namespace

std::optional<std::string> plainEntryNamed(std::string_view name,
                                           const std::vector<std::string>& entries) {
    if (!isPlainFileName(name)) return std::nullopt;
    for (const std::string& entry : entries)
        if (entry == name) return entry;
    for (const std::string& entry : entries)
        if (equalsNoCase(entry, name)) return entry;
    return std::nullopt;
}

std::optional<std::string> autorunPlaylist(std::string_view folder,
                                           const std::vector<std::string>& entries) {
    const auto autorun = plainEntryNamed(kAutorunFile, entries);
    if (!autorun) return std::nullopt;
    const std::string file = path::join(folder, *autorun);
    std::string error;
    const auto text = readRegularFile(file, kTextFileMaxBytes, &error);
    if (!text) {
        if (errno != ENOENT) debugLine("autorun.inf: " + error);
        return std::nullopt;
    }
    const auto value = ProfileFile::parse(file, *text).value(kAutorunSection, kAutorunKey);
    if (!value) return std::nullopt;
    return playlistIn(folder, *value, entries);
}

std::optional<std::string> autoOpenPlaylist(std::string_view folder,
                                            const std::vector<std::string>& entries) {
    char names[SV_CONFIG_STRING_SIZE];
    configString(kAutoOpenKey, names, kAutoOpenDefault);
    std::string_view rest = names;
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        const std::string_view name = rest.substr(0, bar);
        rest.remove_prefix(bar == std::string_view::npos ? rest.size() : bar + 1);
        if (auto found = playlistIn(folder, name, entries)) return found;
    }
    return std::nullopt;
}

}  // namespace sv::engine
