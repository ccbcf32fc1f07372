// Reading and writing one "svcache" file (cache_file.h).
//
// Rules kept here:
// - The string list reader checks the list's own sizes and offsets; every
//   item is then checked here: both names terminated, a length that is not
//   negative and equals the bytes that follow it. One bad item makes the
//   whole file count as empty, since nothing else in it can be trusted.
// - Only regular files of at most kMaxStreamBlockBytes are read, so a FIFO or
//   a device planted under the name never blocks or floods the reader.
// - Writes go through writeFileAtomically: a reader sees the old file or the
//   new one, and a failed write leaves the old one.
#include "engine/describe/cache_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/engine.h"
#include "engine/runtime/container_stream.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace sv::engine {

namespace {

struct ListDeleter {
    void operator()(SvStrList* list) const { slFree(list); }
};
using ListPtr = std::unique_ptr<SvStrList, ListDeleter>;

constexpr size_t kLengthBytes = sizeof(int32_t);

std::optional<CacheRecords::Record> parseItem(std::string_view item) {
    const size_t nameEnd = item.find('\0');
    if (nameEnd == std::string_view::npos) return std::nullopt;
    const size_t kindEnd = item.find('\0', nameEnd + 1);
    if (kindEnd == std::string_view::npos) return std::nullopt;
    std::string_view rest = item.substr(kindEnd + 1);
    if (rest.size() < kLengthBytes) return std::nullopt;
    int32_t length = 0;
    std::memcpy(&length, rest.data(), kLengthBytes);
    rest.remove_prefix(kLengthBytes);
    if (length < 0 || static_cast<size_t>(length) != rest.size()) return std::nullopt;
    return CacheRecords::Record{std::string(item.substr(0, nameEnd)),
                                std::string(item.substr(nameEnd + 1, kindEnd - nameEnd - 1)),
                                std::string(rest)};
}

std::string itemOf(const CacheRecords::Record& record) {
    const auto length = static_cast<int32_t>(record.data.size());
    std::string item;
    item.reserve(record.name.size() + record.kind.size() + 2 + kLengthBytes + record.data.size());
    item.append(record.name).push_back('\0');
    item.append(record.kind).push_back('\0');
    item.append(reinterpret_cast<const char*>(&length), kLengthBytes);
    item.append(record.data);
    return item;
}

// The records of a list read from a cache file; nothing when an item is bad.
std::optional<CacheRecords> recordsOf(hStrList list) {
    CacheRecords records;
    for (int32_t i = 0; i < slCount(list); ++i) {
        int32_t length = 0;
        const void* bytes = slGetBuf(list, i, &length);
        if (!bytes) return std::nullopt;
        auto record = parseItem({static_cast<const char*>(bytes), static_cast<size_t>(length)});
        if (!record) return std::nullopt;
        if (!records.find(record->name, record->kind))
            records.set(record->name, record->kind, record->data);
    }
    return records;
}

}  // namespace

std::string CacheRecords::keyOf(std::string_view name, std::string_view kind) {
    std::string key(name);
    key.push_back('\0');
    key.append(lowerCase(kind));
    return key;
}

const std::string* CacheRecords::find(std::string_view name, std::string_view kind) const {
    const auto found = positions_.find(keyOf(name, kind));
    return found == positions_.end() ? nullptr : &records_[found->second].data;
}

void CacheRecords::set(std::string_view name, std::string_view kind, std::string_view data) {
    const auto [position, added] = positions_.try_emplace(keyOf(name, kind), records_.size());
    if (added)
        records_.push_back({std::string(name), std::string(kind), std::string(data)});
    else
        records_[position->second].data.assign(data);
}

bool CacheRecords::erase(std::string_view name, std::string_view kind) {
    const auto found = positions_.find(keyOf(name, kind));
    if (found == positions_.end()) return false;
    const size_t erased = found->second;
    positions_.erase(found);
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(erased));
    for (auto& entry : positions_)
        if (entry.second > erased) --entry.second;
    return true;
}

std::optional<CacheRecords> readCacheFile(const std::string& path) {
    const UniqueFd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        debugLine("record cache: cannot read " + path + ": " + std::strerror(errno));
        return CacheRecords();
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxStreamBlockBytes) {
        debugLine("record cache: not a cache file: " + path);
        return CacheRecords();
    }
    char magic[kCacheFileMagic.size()];
    if (!readExactly(file.get(), magic, sizeof magic) ||
        std::string_view(magic, sizeof magic) != kCacheFileMagic) {
        debugLine("record cache: another magic, counted as empty: " + path);
        return CacheRecords();
    }
    const ListPtr list{slAlloc()};
    std::optional<CacheRecords> records;
    if (slRead(list.get(), file.get()) == 0) records = recordsOf(list.get());
    if (!records) {
        debugLine("record cache: damaged, counted as empty: " + path);
        return CacheRecords();
    }
    return records;
}

bool writeCacheFile(const std::string& path, const CacheRecords& records) {
    const ListPtr list{slAlloc()};
    for (const CacheRecords::Record& record : records.records()) {
        const std::string item = itemOf(record);
        slAddBuf(list.get(), item.data(), static_cast<int32_t>(item.size()));
    }
    // slWrite serialises onto a descriptor; an in-memory file turns that into
    // the bytes the atomic write needs.
    const UniqueFd memory{::memfd_create("svcache", MFD_CLOEXEC)};
    if (!memory || !writeExactly(memory.get(), kCacheFileMagic.data(), kCacheFileMagic.size()) ||
        slWrite(list.get(), memory.get()) != 0) {
        debugLine("record cache: cannot serialise " + path);
        return false;
    }
    const off_t size = ::lseek(memory.get(), 0, SEEK_CUR);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size <= 0 || ::lseek(memory.get(), 0, SEEK_SET) != 0 ||
        !readExactly(memory.get(), bytes.data(), bytes.size())) {
        debugLine("record cache: cannot serialise " + path);
        return false;
    }
    std::string error;
    if (!writeFileAtomically(path, bytes, &error)) {
        debugLine("record cache: not written: " + error);
        return false;
    }
    return true;
}

}  // namespace sv::engine
