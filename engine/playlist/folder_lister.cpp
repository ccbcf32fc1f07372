// The folder lister behind plLoad: a folder's own playlist when it names one
// (autorun.cpp), otherwise its visible entries.
//
// Rules kept here:
// - Hidden entries (names starting with '.') are left out; a plain file only
//   when its lower-cased extension is a supported extension.
// - A symbolic link is listed under its own name and counts as what it points
//   to; a Windows shortcut (".lnk") is replaced by its target when that can be
//   read, and left out otherwise.
// - Lines come sorted by file name: plain items, then folders, then playlists.
// - A drive letter names a CD drive, never real files: "X:" lists nothing here
//   (the CD plug-in's hook answers for its drives).
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/plugins/registry.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

namespace fs = std::filesystem;

struct ListedEntry {
    std::string fullName;
    bool folder = false;
};

std::vector<std::string> visibleEntryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(fs::path(folder), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (!name.starts_with('.')) names.push_back(std::move(name));
    }
    return names;
}

bool isSupported(std::string_view name, const std::vector<std::string>& supported) {
    const std::string extension = lowerCase(path::extension(name));
    return !extension.empty() &&
           std::find(supported.begin(), supported.end(), extension) != supported.end();
}

// What an entry of the folder stands for; nothing when it is left out.
std::optional<ListedEntry> entryFor(const std::string& fullName) {
    struct stat info {};
    if (!path::hasExtension(fullName, ".lnk"))
        return ListedEntry{fullName, ::stat(fullName.c_str(), &info) == 0 && S_ISDIR(info.st_mode)};
    const auto target = linkTarget(fullName);
    if (!target) return std::nullopt;
    if (::stat(target->c_str(), &info) == 0) return ListedEntry{*target, S_ISDIR(info.st_mode)};
    return ListedEntry{*target, path::extension(*target).empty()};
}

void addListedLine(SvPlaylist& pl, const std::string& name) {
    PlLine line{};
    line.flags = flagsOfName(name);
    insertLine(pl, -1, line, name.c_str(), nullptr, nullptr);
}

bool isMediumRoot(std::string_view folder) {
    const auto medium = mediumOf(folder);
    return medium && path::normalize(folder) == path::normalize(medium->mountPoint);
}

}  // namespace

int32_t listFolder(SvPlaylist& pl, std::string_view folderName, int32_t options) {
    if (path::driveLetter(folderName)) return kFileDone;
    const std::string folder(folderName);
    const std::vector<std::string> names = visibleEntryNames(folder);
    auto ownPlaylist = autorunPlaylist(folder, names);
    if (!ownPlaylist && isMediumRoot(folder)) ownPlaylist = autoOpenPlaylist(folder, names);
    if (ownPlaylist) return loadPlaylist(pl, *ownPlaylist, options);

    const std::vector<std::string> supported = supportedExtensions();
    for (const std::string& name : names) {
        const auto entry = entryFor(path::join(folder, name));
        if (!entry || (!entry->folder && !isSupported(entry->fullName, supported))) continue;
        addListedLine(pl, entry->fullName);
    }
    plSort(&pl, kSortPlainFirst | kKeyFileName, -1, -1);
    return kFileDone;
}

}  // namespace sv::engine
