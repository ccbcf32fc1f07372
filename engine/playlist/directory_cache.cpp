// The directory cache of removable media: what a folder or a playlist on a
// disc listed once, kept per disc (by its volume serial) so that reading it
// again does not touch the disc. The file itself is directory_cache_file.cpp.
//
// Rules kept here:
// - Only optical media have a cache (the analogue of CD-ROM drives); the
//   medium and its mount point come from a probe that tests replace.
// - Names of lines on the medium are stored below a root marker ("*:" for the
//   mount point itself, "*:/..." below it) and come back under the mount
//   point the disc has now; no other name is touched.
// - The cache lives in the CD database folder ("cddbDir", by default the
//   installation's "cddb"). Where this user cannot write there (a system-wide
//   installation), entries go to "cddb" in the per-user directory instead;
//   lookups read the CD database folder's file first, then the user's own, so
//   a cache that came with the installation is still used.
// - A name that does not fit 259 bytes is not stored.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/path.h"
#include "platform/volume.h"

namespace sv::engine {

namespace {

constexpr std::string_view kMediumRoot = "*:";

std::optional<Medium> opticalMediumOf(std::string_view name) {
    const std::string native(name);
    const auto entry = volume::mountEntry(native);
    if (!entry || (entry->fileSystemType != "iso9660" && entry->fileSystemType != "udf"))
        return std::nullopt;
    const uint32_t serial = volume::serial(native);
    if (serial == 0) return std::nullopt;
    return Medium{serial, entry->mountPoint};
}

std::mutex probeMutex;
// Guarded by probeMutex; empty: the optical media of the mount table.
MediumProbe& probe() {
    static Immortal<MediumProbe> current;
    return *current;
}

// Names on the medium: mount point -> "*:", below it -> "*:/...".
void markMediumNames(SvPlaylist& pl, const Medium& medium) {
    for (int32_t i = 0; i < lineCount(pl); ++i) {
        const std::string_view name = nameAt(pl, i);
        if (!name.starts_with('/')) continue;
        const auto below = nameOnMedium(name, medium);
        if (!below) continue;
        const std::string marked =
            below->empty() ? std::string(kMediumRoot) : std::string(kMediumRoot) + "/" + *below;
        plSetName(&pl, i, marked.c_str());
    }
}

void rebaseMediumNames(SvPlaylist& pl, const Medium& medium) {
    for (int32_t i = 0; i < lineCount(pl); ++i) {
        const std::string_view name = nameAt(pl, i);
        if (!name.starts_with(kMediumRoot)) continue;
        const std::string_view rest = name.substr(kMediumRoot.size());
        if (!rest.empty() && rest.front() != '/') continue;
        const std::string now =
            rest.empty() ? medium.mountPoint : path::join(medium.mountPoint, rest);
        plSetName(&pl, i, now.c_str());
    }
}

// A cache folder where this user can add entries: made when missing, a
// writable folder, its cache file missing or writable.
bool canStoreIn(const std::string& cachePath) {
    const std::filesystem::path folder = std::filesystem::path(cachePath).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || ::access(folder.c_str(), W_OK) != 0) return false;
    return ::access(cachePath.c_str(), W_OK) == 0 || errno == ENOENT;
}

// The cache files of a medium in the order lookups read them: the one in
// the CD database folder, then this user's own when it is another file.
std::vector<std::string> cachePathsOf(uint32_t serial) {
    std::vector<std::string> paths{directoryCachePath(serial)};
    std::string own = perUserDirectoryCachePath(serial);
    if (own != paths.front()) paths.push_back(std::move(own));
    return paths;
}

}  // namespace

void setMediumProbeForTest(MediumProbe replacement) {
    const std::lock_guard lock(probeMutex);
    probe() = std::move(replacement);
}

namespace {

// A disc put in or taken out is seen within this time.
constexpr std::chrono::milliseconds kMountCheckInterval{500};

std::optional<Medium> checked(std::string_view name, std::optional<Medium> medium) {
    if (!medium || medium->serial == 0 || !nameOnMedium(name, *medium)) return std::nullopt;
    return medium;
}

}  // namespace

std::optional<Medium> mediumOf(std::string_view name) {
    if (!name.starts_with('/')) return std::nullopt;
    MediumProbe current;
    {
        const std::lock_guard lock(probeMutex);
        current = probe();
    }
    if (current) return checked(name, current(name));  // a test's media change at will
    // Describing a folder asks about its folder once per file, and resolving
    // a name against the mount table costs a system call per component: this
    // thread's last answer stands while no mount or unmount happened, which
    // is checked at most every kMountCheckInterval.
    struct LastAnswer {
        bool valid = false;
        unsigned long long mounts = 0;
        std::chrono::steady_clock::time_point checked;
        std::string name;
        std::optional<Medium> medium;
    };
    thread_local LastAnswer last;
    const auto now = std::chrono::steady_clock::now();
    if (last.valid && last.name == name) {
        if (now - last.checked < kMountCheckInterval) return last.medium;
        if (volume::mountTableGeneration() == last.mounts) {
            last.checked = now;
            return last.medium;
        }
    }
    const unsigned long long mounts = volume::mountTableGeneration();
    std::optional<Medium> medium = checked(name, opticalMediumOf(name));
    last = {true, mounts, now, std::string(name), medium};
    return medium;
}

std::optional<std::string> nameOnMedium(std::string_view name, const Medium& medium) {
    const std::string normal = path::normalize(name);
    const std::string root = path::normalize(medium.mountPoint);
    if (normal == root) return std::string();
    if (root == "/") return normal.substr(1);
    if (!normal.starts_with(root) || normal.size() <= root.size() || normal[root.size()] != '/')
        return std::nullopt;
    return normal.substr(root.size() + 1);
}

std::string directoryCachePath(uint32_t serial) {
    return formatText("%s/rmedia/%8.8x/dircache", cdDatabaseFolder().c_str(),
                      static_cast<unsigned>(serial));
}

std::string perUserDirectoryCachePath(uint32_t serial) {
    return formatText("%s/cddb/rmedia/%8.8x/dircache", directories().perUser.c_str(),
                      static_cast<unsigned>(serial));
}

bool lookupDirectoryCache(SvPlaylist& pl, std::string_view name, const Medium& medium) {
    const auto entryName = nameOnMedium(name, medium);
    if (!entryName) return false;
    for (const std::string& cachePath : cachePathsOf(medium.serial)) {
        if (readCacheEntry(pl, cachePath, *entryName)) {
            rebaseMediumNames(pl, medium);
            return true;
        }
    }
    return false;
}

void storeInDirectoryCache(SvPlaylist& pl, std::string_view name, const Medium& medium) {
    const auto entryName = nameOnMedium(name, medium);
    if (!entryName) return;
    if (entryName->size() + 1 > kNameBufferSize) {
        debugLine("directory cache: name too long to store: " + std::string(name));
        return;
    }
    const std::vector<std::string> cachePaths = cachePathsOf(medium.serial);
    const auto writable = std::find_if(cachePaths.begin(), cachePaths.end(), canStoreIn);
    if (writable == cachePaths.end()) {
        debugLine("directory cache: no writable folder for " + cachePaths.front());
        return;
    }

    const PlaylistPtr stored = newPlaylist();
    plCopy(stored.get(), &pl);
    markMediumNames(*stored, medium);
    const auto stream = PlaylistStreamBytes::of(*stored);
    if (stream) addCacheEntry(*writable, *entryName, stream->view());
}

}  // namespace sv::engine
