// Where the record cache of a media file lives, and getCacheDir.
//
// Rules kept here:
// - Order: a plug-in's answer to the file-system hook's operation 5; a local
//   file on a removable medium goes to the CD database folder's "rmedia" tree,
//   keyed by the medium's serial, never onto the medium; any other local file
//   uses its own folder; anything else (URLs, "CD:\..." and drive forms) goes
//   below <data folder>/cache.
// - A folder built from a name that is not a local file never leaves
//   <data folder>/cache: '/' and '\' both separate, the characters
//   * : < > ? | become '-', empty components are dropped, "." and ".." become
//   "-", and every component is cut to the file system's name limit on a
//   character boundary.
// - Where this user cannot write the CD database folder (a system-wide
//   installation), the rmedia tree lies in "cddb" of the per-user directory,
//   as the directory cache's does.
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/config.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr int32_t kHookCacheFolder = 5;
constexpr size_t kFolderBufferSize = 260;
constexpr size_t kComponentMaxBytes = NAME_MAX;

std::optional<std::string> folderFromHook(const std::string& mediaFile) {
    fsControlRec record{};
    record.name = mediaFile.c_str();
    record.operation = kHookCacheFolder;
    if (fsControl(&record) != 0) return std::nullopt;
    record.cacheFolder[sizeof record.cacheFolder - 1] = '\0';
    const std::string_view folder(record.cacheFolder);
    if (folder.empty() || folder == "/" || folder == "\\") return std::nullopt;
    return std::string(folder);
}

// Whether this user can make files in the folder, or in the nearest folder
// above it that exists (where the missing ones would be made).
bool canWriteUnder(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        if (std::filesystem::exists(at, error))
            return std::filesystem::is_directory(at, error) && ::access(at.c_str(), W_OK) == 0;
        if (at == at.parent_path()) break;
    }
    return false;
}

std::string removableMediaRoot() {
    const std::string shared = cdDatabaseFolder();
    if (canWriteUnder(shared)) return shared + "/rmedia";
    return directories().perUser + "/cddb/rmedia";
}

std::optional<std::string> folderOnMedium(const std::string& localFolder) {
    const auto medium = mediumOf(localFolder);
    if (!medium) return std::nullopt;
    const auto below = nameOnMedium(localFolder, *medium);
    if (!below) return std::nullopt;
    std::string folder =
        formatText("%s/%8.8x", removableMediaRoot().c_str(), static_cast<unsigned>(medium->serial));
    if (!below->empty()) folder = path::join(folder, *below);
    return folder;
}

std::string safeComponent(std::string_view component) {
    if (component == "." || component == "..") return "-";
    std::string safe(cutUtf8(component, kComponentMaxBytes));
    for (char& c : safe)
        if (std::string_view("*:<>?|").find(c) != std::string_view::npos) c = '-';
    return safe;
}

// <data folder>/cache/<folder> with every component made safe.
std::string dataCacheFolder(std::string_view folder) {
    std::string result = directories().data + "/cache";
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = start;
        while (end < folder.size() && !path::isSeparator(folder[end])) ++end;
        const std::string_view component = folder.substr(start, end - start);
        if (!component.empty()) result += "/" + safeComponent(component);
        start = end + 1;
    }
    return result;
}

}  // namespace

std::string cacheFolderOf(std::string_view mediaFile) {
    const std::string name(mediaFile);
    if (auto hooked = folderFromHook(name)) return *hooked;
    if (name.starts_with('/')) {
        const std::string folder(path::folderWithoutSeparator(path::normalize(name)));
        if (auto onMedium = folderOnMedium(folder)) return *onMedium;
        if (!folder.empty() && folder != "/") return folder;
    }
    return dataCacheFolder(path::folderWithoutSeparator(name));
}

bool makeCacheFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

std::string cacheFilePath(std::string_view folder) {
    return path::join(folder, "svcache");
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT int32_t getCacheDir(const char* fileName, char* folder, int32_t create) {
    if (!folder) return 0;
    folder[0] = '\0';
    if (!fileName) return 0;
    return sv::boundaryGuard("getCacheDir", int32_t{0}, [&] {
        const std::string found = engine::cacheFolderOf(fileName);
        if (found.size() >= engine::kFolderBufferSize) return int32_t{0};
        if (create && !engine::makeCacheFolder(found)) return int32_t{0};
        sv::copyToBuffer(folder, engine::kFolderBufferSize, found);
        return engine::kTrue;
    });
}
