// The directory cache of removable media, "SVDC0002": what a folder or a
// playlist on a disc listed once, kept per disc (by its volume serial) so
// that reading it again does not touch the disc.
//
// File: the magic, then entries to its end, each: uint32 L (the name's bytes
// with its terminator, at most 260), the name below the medium's mount point,
// uint32 N, and a binary playlist stream of N bytes.
//
// Rules kept here:
// - Only optical media have a cache (the analogue of CD-ROM drives); the
//   medium and its mount point come from a probe that tests replace.
// - Names of lines on the medium are stored below a root marker ("*:" for the
//   mount point itself, "*:/..." below it) and come back under the mount
//   point the disc has now; no other name is touched.
// - Entry names compare exactly: file names here tell case apart.
// - Nothing read is trusted: an entry's sizes are checked against the file, a
//   stream must fill exactly its N bytes, a damaged entry ends the scan.
// - An entry once stored is never replaced. A store rewrites the file through
//   a temporary file and a rename, keeping the good entries before any damage;
//   a name that does not fit 259 bytes is not stored.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/config.h"
#include "engine/runtime/container_stream.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/path.h"
#include "platform/unique_fd.h"
#include "platform/volume.h"

namespace sv::engine {

namespace {

constexpr std::string_view kCacheMagic = "SVDC0002";
constexpr uint32_t kMaxEntryNameBytes = kNameBufferSize;  // with the terminator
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

// The request name below the mount point; nothing when it is not on the medium.
std::optional<std::string> entryNameOf(std::string_view name, const Medium& medium) {
    const std::string normal = path::normalize(name);
    const std::string root = path::normalize(medium.mountPoint);
    if (normal == root) return std::string();
    if (root == "/") return normal.substr(1);
    if (!normal.starts_with(root) || normal.size() <= root.size() || normal[root.size()] != '/')
        return std::nullopt;
    return normal.substr(root.size() + 1);
}

// Names on the medium: mount point -> "*:", below it -> "*:/...".
void markMediumNames(SvPlaylist& pl, const Medium& medium) {
    for (int32_t i = 0; i < lineCount(pl); ++i) {
        const std::string_view name = nameAt(pl, i);
        if (!name.starts_with('/')) continue;
        const auto below = entryNameOf(name, medium);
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

struct EntryHeader {
    std::string name;
    off_t streamStart = 0;
    uint32_t streamBytes = 0;
};

// The header of the entry at the fd's position; nothing at the end or when it
// is damaged (short, a name length outside 1..260, no terminator).
std::optional<EntryHeader> nextEntry(int fd) {
    uint32_t nameBytes = 0;
    if (!readExactly(fd, &nameBytes, sizeof nameBytes)) return std::nullopt;
    if (nameBytes == 0 || nameBytes > kMaxEntryNameBytes) return std::nullopt;
    std::array<char, kMaxEntryNameBytes> name{};
    if (!readExactly(fd, name.data(), nameBytes) || name[nameBytes - 1] != '\0')
        return std::nullopt;
    EntryHeader header;
    header.name.assign(name.data(), std::strlen(name.data()));
    if (!readExactly(fd, &header.streamBytes, sizeof header.streamBytes)) return std::nullopt;
    header.streamStart = ::lseek(fd, 0, SEEK_CUR);
    if (header.streamStart < 0) return std::nullopt;
    return header;
}

off_t fileSize(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

bool hasCacheMagic(int fd) {
    std::array<char, 8> magic{};
    return readExactly(fd, magic.data(), magic.size()) &&
           std::string_view(magic.data(), magic.size()) == kCacheMagic;
}

// Whether the entry's stream reads whole and fills exactly its N bytes.
bool holdsWholeStream(int fd, const EntryHeader& entry) {
    if (::lseek(fd, entry.streamStart, SEEK_SET) != entry.streamStart) return false;
    const PlaylistPtr scratch = newPlaylist();
    return readPlaylistStream(*scratch, fd) &&
           ::lseek(fd, 0, SEEK_CUR) == entry.streamStart + off_t{entry.streamBytes};
}

// Scans the cache file from its first entry: the end of the last whole entry
// before any damage, and whether an entry of that name was found among them.
struct Scan {
    off_t goodEnd = 0;
    bool found = false;
};
Scan scanEntries(int fd, std::string_view entryName) {
    Scan scan{static_cast<off_t>(kCacheMagic.size()), false};
    const off_t size = fileSize(fd);
    while (const auto entry = nextEntry(fd)) {
        const off_t end = entry->streamStart + off_t{entry->streamBytes};
        if (end > size || ::lseek(fd, end, SEEK_SET) != end) break;
        if (entry->name == entryName) {
            // An entry of this name whose stream is damaged counts as damage,
            // or it would stand in the way of a good one for ever.
            scan.found = holdsWholeStream(fd, *entry);
            if (scan.found) scan.goodEnd = end;
            break;
        }
        scan.goodEnd = end;
    }
    return scan;
}

std::optional<std::string> leadingBytes(int fd, off_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(size))
        return std::nullopt;
    return bytes;
}

void appendUint32(std::string& out, uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

void setMediumProbeForTest(MediumProbe replacement) {
    const std::lock_guard lock(probeMutex);
    probe() = std::move(replacement);
}

std::optional<Medium> mediumOf(std::string_view name) {
    if (!name.starts_with('/')) return std::nullopt;
    MediumProbe current;
    {
        const std::lock_guard lock(probeMutex);
        current = probe();
    }
    auto medium = current ? current(name) : opticalMediumOf(name);
    if (!medium || medium->serial == 0 || !entryNameOf(name, *medium)) return std::nullopt;
    return medium;
}

std::string directoryCachePath(uint32_t serial) {
    const std::string fallback = directories().base + "/cddb";
    char folder[SV_CONFIG_STRING_SIZE];
    configString("cddbDir", folder, fallback.c_str());
    return formatText("%s/rmedia/%8.8x/dircache", folder, static_cast<unsigned>(serial));
}

bool lookupDirectoryCache(SvPlaylist& pl, std::string_view name, const Medium& medium) {
    const auto entryName = entryNameOf(name, medium);
    if (!entryName) return false;
    const sv::UniqueFd cache{
        ::open(directoryCachePath(medium.serial).c_str(), O_RDONLY | O_CLOEXEC)};
    if (!cache || !hasCacheMagic(cache.get())) return false;
    while (const auto entry = nextEntry(cache.get())) {
        const off_t end = entry->streamStart + off_t{entry->streamBytes};
        if (entry->name == *entryName) {
            if (readPlaylistStream(pl, cache.get()) && ::lseek(cache.get(), 0, SEEK_CUR) == end) {
                rebaseMediumNames(pl, medium);
                return true;
            }
            deleteLines(pl, 0, lineCount(pl));
        }
        if (::lseek(cache.get(), end, SEEK_SET) != end) break;
    }
    return false;
}

void storeInDirectoryCache(SvPlaylist& pl, std::string_view name, const Medium& medium) {
    const auto entryName = entryNameOf(name, medium);
    if (!entryName) return;
    if (entryName->size() + 1 > kMaxEntryNameBytes) {
        debugLine("directory cache: name too long to store: " + std::string(name));
        return;
    }
    const std::string cachePath = directoryCachePath(medium.serial);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path(), ignored);

    std::string bytes(kCacheMagic);
    const sv::UniqueFd old{::open(cachePath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (old && hasCacheMagic(old.get())) {
        const Scan scan = scanEntries(old.get(), *entryName);
        if (scan.found) return;
        const auto kept = leadingBytes(old.get(), scan.goodEnd);
        if (!kept) return;  // unreadable now: leave the file as it is
        bytes = *kept;
    }

    const PlaylistPtr stored = newPlaylist();
    plCopy(stored.get(), &pl);
    markMediumNames(*stored, medium);
    const auto stream = PlaylistStreamBytes::of(*stored);
    if (!stream || stream->view().size() > UINT32_MAX) return;
    appendUint32(bytes, static_cast<uint32_t>(entryName->size() + 1));
    bytes += *entryName;
    bytes += '\0';
    appendUint32(bytes, static_cast<uint32_t>(stream->view().size()));
    bytes += stream->view();
    std::string error;
    if (!writeFileAtomically(cachePath, bytes, &error))
        debugLine("directory cache: " + cachePath + ": " + error);
}

}  // namespace sv::engine
