// One directory cache file, "SVDC0002": the magic, then entries to its end,
// each: uint32 L (the name's bytes with its terminator, at most 260), the
// name, uint32 N, and a binary playlist stream of N bytes.
//
// Rules kept here:
// - Nothing read is trusted. An entry is sound when its lengths fit the file
//   as it was when opened; the first entry that is not ends the file for
//   every reader (a torn last entry, or damage that hides where the next one
//   starts). A sound entry whose stream does not fill exactly its N bytes is
//   skipped, and the entries after it are read.
// - An entry is live when it is sound, its stream reads whole, and no earlier
//   live entry has its name: a lookup answers with the first live entry of a
//   name, so later ones of that name and damaged ones are dead.
// - A store appends its entry with one write(2) on an O_APPEND descriptor, so
//   a reader sees the file without it, or with it whole, or with a torn tail
//   it ignores. A torn tail left by a failed store is cut off first, or the
//   new entry would lie beyond the end readers see. Only when dead bytes
//   make up more than half of the file is it rewritten, with its live entries
//   in their order, through a temporary file and a rename.
// - Stores take an advisory lock on "dircache.lock" beside the file, so that
//   a rewrite in one process never drops an entry another appends meanwhile.
//   Lookups take none: they see the old file or the new one.
// - Entries once stored are never replaced; names compare exactly.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/playlist/internal.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/file_lock.h"
#include "platform/unique_fd.h"

namespace sv::engine {

namespace {

constexpr std::string_view kCacheMagic = "SVDC0002";
constexpr uint32_t kMaxEntryNameBytes = kNameBufferSize;  // with the terminator

// Where a sound entry lies in its file.
struct EntryPlace {
    std::string name;
    off_t start = 0;  // of its L field
    off_t streamStart = 0;
    off_t end = 0;  // just after its stream
};

bool readAt(int fd, void* bytes, size_t size, off_t at) {
    auto* next = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t got = ::pread(fd, next, size, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        next += got;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

off_t fileSize(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

bool hasCacheMagic(int fd) {
    std::array<char, kCacheMagic.size()> magic{};
    return readAt(fd, magic.data(), magic.size(), 0) &&
           std::string_view(magic.data(), magic.size()) == kCacheMagic;
}

// The entry at `at` when it is sound within `size` bytes of file: a name
// length in 1..260, a terminated name, a stream that ends by `size`.
std::optional<EntryPlace> soundEntryAt(int fd, off_t at, off_t size) {
    uint32_t nameBytes = 0;
    if (!readAt(fd, &nameBytes, sizeof nameBytes, at)) return std::nullopt;
    if (nameBytes == 0 || nameBytes > kMaxEntryNameBytes) return std::nullopt;
    std::array<char, kMaxEntryNameBytes> name{};
    const off_t nameStart = at + off_t{sizeof nameBytes};
    if (!readAt(fd, name.data(), nameBytes, nameStart) || name[nameBytes - 1] != '\0')
        return std::nullopt;
    uint32_t streamBytes = 0;
    const off_t lengthStart = nameStart + off_t{nameBytes};
    if (!readAt(fd, &streamBytes, sizeof streamBytes, lengthStart)) return std::nullopt;
    EntryPlace place;
    place.name.assign(name.data(), std::strlen(name.data()));
    place.start = at;
    place.streamStart = lengthStart + off_t{sizeof streamBytes};
    place.end = place.streamStart + off_t{streamBytes};
    if (place.end > size) return std::nullopt;
    return place;
}

// The sound entries of a file with the magic, in file order.
std::vector<EntryPlace> soundEntries(int fd, off_t size) {
    std::vector<EntryPlace> entries;
    off_t at = static_cast<off_t>(kCacheMagic.size());
    while (auto entry = soundEntryAt(fd, at, size)) {
        at = entry->end;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// Reads the entry's stream into the playlist; false, with the playlist
// empty, unless it fills exactly the entry's N bytes.
bool readEntryStream(SvPlaylist& pl, int fd, const EntryPlace& entry) {
    if (::lseek(fd, entry.streamStart, SEEK_SET) == entry.streamStart &&
        readPlaylistStream(pl, fd) && ::lseek(fd, 0, SEEK_CUR) == entry.end)
        return true;
    deleteLines(pl, 0, lineCount(pl));
    return false;
}

bool holdsWholeStream(int fd, const EntryPlace& entry) {
    const PlaylistPtr scratch = newPlaylist();
    return readEntryStream(*scratch, fd, entry);
}

void appendUint32(std::string& out, uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string entryBytes(std::string_view name, std::string_view stream) {
    std::string bytes;
    bytes.reserve(2 * sizeof(uint32_t) + name.size() + 1 + stream.size());
    appendUint32(bytes, static_cast<uint32_t>(name.size() + 1));
    bytes += name;
    bytes += '\0';
    appendUint32(bytes, static_cast<uint32_t>(stream.size()));
    bytes += stream;
    return bytes;
}

// What a store needs to know of the file before it adds an entry.
struct Survey {
    bool found = false;   // a live entry of the stored name is there
    off_t soundEnd = 0;   // the end of the last sound entry; a torn tail follows
    off_t deadBytes = 0;  // an estimate; see surveyFile
    bool hasMagic = false;
};

// The entries of other names are taken as live on their lengths alone,
// without reading their streams, so that a store costs a read of the entry
// headers and not of the whole file; a rewrite checks every stream.
Survey surveyFile(int fd, off_t size, std::string_view entryName) {
    Survey survey;
    survey.hasMagic = hasCacheMagic(fd);
    if (!survey.hasMagic) {
        survey.deadBytes = size;
        return survey;
    }
    survey.soundEnd = static_cast<off_t>(kCacheMagic.size());
    std::unordered_set<std::string> names;
    for (const EntryPlace& entry : soundEntries(fd, size)) {
        survey.soundEnd = entry.end;
        bool live = !names.contains(entry.name);
        if (live && entry.name == entryName) {
            live = holdsWholeStream(fd, entry);
            survey.found = survey.found || live;
        }
        if (live)
            names.insert(entry.name);
        else
            survey.deadBytes += entry.end - entry.start;
    }
    survey.deadBytes += size - survey.soundEnd;
    return survey;
}

// The magic, the live entries of the file in their order, then `added`.
std::optional<std::string> liveContent(int fd, off_t size, std::string_view added) {
    std::string content(kCacheMagic);
    if (hasCacheMagic(fd)) {
        std::unordered_set<std::string> names;
        for (const EntryPlace& entry : soundEntries(fd, size)) {
            if (names.contains(entry.name) || !holdsWholeStream(fd, entry)) continue;
            names.insert(entry.name);
            const size_t from = content.size();
            content.resize(from + static_cast<size_t>(entry.end - entry.start));
            if (!readAt(fd, content.data() + from, content.size() - from, entry.start))
                return std::nullopt;
        }
    }
    content += added;
    return content;
}

// Appends with one write; a short one is taken back, so no torn entry stays.
bool appendWhole(int fd, off_t end, std::string_view bytes, std::string* error) {
    if (fileSize(fd) != end && ::ftruncate(fd, end) != 0) {
        *error = std::string("cannot cut its torn tail: ") + std::strerror(errno);
        return false;
    }
    ssize_t put;
    do {
        put = ::write(fd, bytes.data(), bytes.size());
    } while (put < 0 && errno == EINTR);
    if (put == static_cast<ssize_t>(bytes.size())) return true;
    *error = put < 0 ? std::strerror(errno) : std::string("short write");
    if (::ftruncate(fd, end) != 0) *error += std::string(", then ") + std::strerror(errno);
    return false;
}

}  // namespace

bool readCacheEntry(SvPlaylist& pl, const std::string& cachePath, std::string_view entryName) {
    const sv::UniqueFd cache{::open(cachePath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (!cache || !hasCacheMagic(cache.get())) return false;
    for (const EntryPlace& entry : soundEntries(cache.get(), fileSize(cache.get())))
        if (entry.name == entryName && readEntryStream(pl, cache.get(), entry)) return true;
    return false;
}

bool addCacheEntry(const std::string& cachePath, std::string_view entryName,
                   std::string_view stream) {
    if (entryName.size() + 1 > kMaxEntryNameBytes || stream.size() > UINT32_MAX) return false;
    const FileLock lock(lockPathFor(cachePath));
    const sv::UniqueFd cache{
        ::open(cachePath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666)};
    if (!cache) {
        debugLinef("directory cache: cannot open '%s': %s", cachePath.c_str(),
                   std::strerror(errno));
        return false;
    }
    const off_t size = fileSize(cache.get());
    const std::string added = entryBytes(entryName, stream);
    std::string error;
    if (size == 0) {
        if (appendWhole(cache.get(), 0, std::string(kCacheMagic) + added, &error)) return true;
    } else {
        const Survey survey = surveyFile(cache.get(), size, entryName);
        if (survey.found) return true;
        const bool mostlyDead = 2 * survey.deadBytes > size;
        if (survey.hasMagic && !mostlyDead) {
            if (appendWhole(cache.get(), survey.soundEnd, added, &error)) return true;
        } else if (const auto content = liveContent(cache.get(), size, added)) {
            if (writeFileAtomically(cachePath, *content, &error)) return true;
        } else {
            error = std::string("cannot read it: ") + std::strerror(errno);
        }
    }
    debugLine("directory cache: " + cachePath + ": " + error);
    return false;
}

}  // namespace sv::engine
