// The record cache: records per media file and kind, kept in the "svcache"
// file of the media file's cache folder, through a table of the cache files
// opened last.
//
// Rules kept here:
// - The table's lock guards the slots: their order (oldest first), their
//   paths and their holder counts. Each open file's records and dirty mark
//   are guarded by that file's own lock. When both are taken, the table's
//   comes first; nobody takes the table's lock while holding a file's.
// - A caller works on an open file through a HeldCacheFile, which counts it
//   as a holder. A slot with holders is never evicted nor freed, so one
//   thread's eviction never pulls a file from under another. When all 16
//   slots are held, the table grows past 16 until holders let go.
// - Files are read outside the table's lock; the table is looked at again
//   before a new slot goes in, so two threads opening one path end with one
//   slot (the later reader's copy is dropped). A read that overlapped a write
//   from the table is done again: it may have seen the file before it.
// - Changes mark the file dirty; it is written when it leaves the table and
//   at flushRecordCache (engine shutdown), under the table's lock, so that a
//   reader who misses it in the table finds its latest state on disk.
// - Paths and name parts compare exactly: names that differ only by case are
//   different files here. Kinds compare without case.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/describe/cache_file.h"
#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr size_t kTableSlots = 16;
// Reads that overlapped a table write are done again at most this often;
// the last one is taken as it is.
constexpr int kReadAttempts = 4;

struct OpenCacheFile {
    OpenCacheFile(std::string path, CacheRecords records)
        : path(std::move(path)), records(std::move(records)) {}

    const std::string path;
    Mutex mutex;
    CacheRecords records GUARDED_BY(mutex);
    bool dirty GUARDED_BY(mutex) = false;
};

struct Slot {
    std::unique_ptr<OpenCacheFile> file;
    int32_t holders = 0;
};

// Whether the file was written (or the write tried); a failed write leaves
// it dirty.
bool writeIfDirty(OpenCacheFile& file) EXCLUDES(file.mutex) {
    MutexLock lock(file.mutex);
    if (!file.dirty) return false;
    // The folder is made when its first records are written, not for each
    // record set: a file on a share may never be written at all.
    const std::string folder(path::folderWithoutSeparator(file.path));
    if (!makeCacheFolder(folder)) debugLine("record cache: cannot make " + folder);
    if (writeCacheFile(file.path, file.records)) file.dirty = false;
    return true;
}

class SlotTable {
  public:
    // The open file of a cache file, counted as held; null when there is no
    // such file and create is false.
    OpenCacheFile* open(const std::string& path, bool create) EXCLUDES(mutex_) {
        for (int attempt = 1;; ++attempt) {
            uint64_t writesBefore = 0;
            {
                MutexLock lock(mutex_);
                if (OpenCacheFile* held = holdExisting(path)) return held;
                writesBefore = writes_;
            }
            std::optional<CacheRecords> records = readCacheFile(path);
            MutexLock lock(mutex_);
            if (OpenCacheFile* held = holdExisting(path)) return held;
            if (writes_ != writesBefore && attempt < kReadAttempts) continue;
            if (!records && !create) return nullptr;
            return insert(path, records ? std::move(*records) : CacheRecords());
        }
    }

    void release(const OpenCacheFile* file) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        for (Slot& slot : slots_)
            if (slot.file.get() == file) {
                --slot.holders;
                return;
            }
    }

    void flush() EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        for (Slot& slot : slots_)
            if (writeIfDirty(*slot.file)) ++writes_;
        std::erase_if(slots_, [](const Slot& slot) { return slot.holders == 0; });
    }

  private:
    OpenCacheFile* holdExisting(const std::string& path) REQUIRES(mutex_) {
        for (Slot& slot : slots_)
            if (slot.file->path == path) {
                ++slot.holders;
                return slot.file.get();
            }
        return nullptr;
    }

    OpenCacheFile* insert(const std::string& path, CacheRecords records) REQUIRES(mutex_) {
        while (slots_.size() >= kTableSlots && evictOldestUnheld()) {
        }
        slots_.push_back({std::make_unique<OpenCacheFile>(path, std::move(records)), 1});
        return slots_.back().file.get();
    }

    bool evictOldestUnheld() REQUIRES(mutex_) {
        const auto oldest = std::find_if(slots_.begin(), slots_.end(),
                                         [](const Slot& slot) { return slot.holders == 0; });
        if (oldest == slots_.end()) return false;
        if (writeIfDirty(*oldest->file)) ++writes_;
        slots_.erase(oldest);
        return true;
    }

    Mutex mutex_;
    std::vector<Slot> slots_ GUARDED_BY(mutex_);
    // Cache files written from the table so far.
    uint64_t writes_ GUARDED_BY(mutex_) = 0;
};

SlotTable& table() {
    static Immortal<SlotTable> instance;
    return *instance;
}

// One holder of an open cache file for its scope.
class HeldCacheFile {
  public:
    HeldCacheFile(const std::string& path, bool create) : file_(table().open(path, create)) {}
    ~HeldCacheFile() {
        if (file_) table().release(file_);
    }
    HeldCacheFile(const HeldCacheFile&) = delete;
    HeldCacheFile& operator=(const HeldCacheFile&) = delete;

    OpenCacheFile* get() const { return file_; }

  private:
    OpenCacheFile* file_;
};

std::string cacheFileOf(std::string_view mediaFile) {
    return cacheFilePath(cacheFolderOf(mediaFile));
}

}  // namespace

std::optional<std::string> readCacheRecord(std::string_view mediaFile, std::string_view kind) {
    const HeldCacheFile held(cacheFileOf(mediaFile), false);
    if (!held.get()) return std::nullopt;
    OpenCacheFile& file = *held.get();
    MutexLock lock(file.mutex);
    const std::string* data = file.records.find(path::fileName(mediaFile), kind);
    if (!data) return std::nullopt;
    return *data;
}

bool writeCacheRecord(std::string_view mediaFile, std::string_view kind, std::string_view data) {
    if (kind.empty() || data.size() > kMaxCacheRecordBytes) {
        debugLine("record cache: record refused for " + std::string(mediaFile));
        return false;
    }
    const HeldCacheFile held(cacheFileOf(mediaFile), true);
    OpenCacheFile& file = *held.get();
    MutexLock lock(file.mutex);
    const std::string_view name = path::fileName(mediaFile);
    const std::string* old = file.records.find(name, kind);
    if (old && *old == data) return true;
    file.records.set(name, kind, data);
    file.dirty = true;
    return true;
}

void deleteCacheRecord(std::string_view mediaFile, std::string_view kind) {
    const HeldCacheFile held(cacheFileOf(mediaFile), false);
    if (!held.get()) return;
    OpenCacheFile& file = *held.get();
    MutexLock lock(file.mutex);
    if (file.records.erase(path::fileName(mediaFile), kind)) file.dirty = true;
}

void flushRecordCache() {
    table().flush();
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT int32_t cacheRecBuf(const char* fileName, const char* kind, void** data,
                                         int32_t* length) {
    if (data) *data = nullptr;
    if (length) *length = 0;
    if (!fileName || !kind || !data) return 0;
    return sv::boundaryGuard("cacheRecBuf", int32_t{0}, [&] {
        const auto record = engine::readCacheRecord(fileName, kind);
        if (!record) return int32_t{0};
        const auto size = static_cast<int32_t>(record->size());
        if (size > 0) *data = varallocex(record->data(), size, "cacheRec");
        if (length) *length = size;
        return engine::kTrue;
    });
}

extern "C" SV_EXPORT void setCacheRecBuf(const char* fileName, const char* kind, const void* data,
                                         int32_t length) {
    if (!fileName || !kind || length < 0 || (!data && length > 0)) return;
    sv::boundaryGuard("setCacheRecBuf", [&] {
        engine::writeCacheRecord(
            fileName, kind,
            std::string_view(static_cast<const char*>(data), static_cast<size_t>(length)));
    });
}

extern "C" SV_EXPORT void delCacheRec(const char* fileName, const char* kind) {
    if (!fileName || !kind) return;
    sv::boundaryGuard("delCacheRec", [&] { engine::deleteCacheRecord(fileName, kind); });
}

extern "C" SV_EXPORT int32_t cacheRec(const char* fileName, const char* kind, char* buffer,
                                      int32_t size) {
    if (buffer && size > 0) buffer[0] = '\0';
    if (!fileName || !kind || !buffer || size <= 0) return 0;
    return sv::boundaryGuard("cacheRec", int32_t{0}, [&] {
        const auto record = engine::readCacheRecord(fileName, kind);
        if (!record) return int32_t{0};
        const std::string_view text(record->c_str());  // up to the stored terminator
        sv::copyToBuffer(buffer, static_cast<size_t>(size), text);
        return engine::kTrue;
    });
}

extern "C" SV_EXPORT void setCacheRec(const char* fileName, const char* kind, const char* text) {
    if (!fileName || !kind) return;
    const std::string_view body = text ? text : "";
    sv::boundaryGuard("setCacheRec", [&] {
        // The stored text keeps its terminator, as readers of the record expect.
        engine::writeCacheRecord(fileName, kind, std::string_view(body.data(), body.size() + 1));
    });
}
