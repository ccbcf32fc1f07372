// The exported string list (hStrList): an index of int32 offsets into one
// storage block of bodies (int32 length, then the bytes; offset -1 for a nil
// item), and its serialised form (count, index capacity, storage used, storage
// capacity, the index, the storage).
//
// Rules kept here:
// - The index grows and shrinks in 4096-entry steps, the storage in
//   20480-byte steps. Bodies never move on delete or replace; their space is
//   counted dead and reclaimed in one pass once more than 20480 bytes are
//   dead, or before a write. Every copy goes through _memcpy.
// - Text operations store the terminating zero; buffer operations store
//   exactly the bytes given; a null text or buffer is a nil item.
// - Operations the caller must give valid indexes ignore invalid ones rather
//   than touch memory outside the list. A negative length counts as 0.
// - slReorder takes only an order that is a permutation of first..last (a
//   repeat would make two index entries share one body) and reports any other
//   with the range line.
// - slRead trusts nothing in the stream: on any damaged or short input the
//   list is left as after slClear and the call fails. Capacities may exceed
//   the data by no more than the list itself leaves spare. Live bodies must lie
//   in the used storage, in item order, without overlapping: a body shared by
//   two items would be counted dead twice and overrun the compaction's block.
// - A null handle is ignored.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/runtime/container_core.h"
#include "engine/runtime/container_ranges.h"
#include "engine/runtime/container_stream.h"
#include "platform/boundary_guard.h"

namespace sv::engine {

namespace {

constexpr int32_t kInitialIndexEntries = 4096;
constexpr int32_t kInitialStorageBytes = 20480;
constexpr int64_t kEntryBytes = sizeof(int32_t);

// Length fields lie at any offset, so they are loaded and stored bytewise.
int32_t loadLength(const std::byte* storage, int64_t offset) {
    int32_t length;
    std::memcpy(&length, storage + offset, sizeof length);
    return length;
}

void storeLength(std::byte* storage, int64_t offset, int32_t length) {
    std::memcpy(storage + offset, &length, sizeof length);
}

int32_t bodyBytes(const SvStrList& list, int32_t offset) {
    return kBodyLengthBytes + loadLength(list.storage, offset);
}

bool validIndex(const SvStrList& list, int32_t index) {
    return index >= 0 && index < list.count;
}

void resizeIndex(SvStrList& list, int64_t entries) {
    list.index =
        static_cast<int32_t*>(mreallocex(list.index, blockSize(entries * kEntryBytes), kIndexTag));
    list.indexCapacity = static_cast<int32_t>(entries);
}

void resizeStorage(SvStrList& list, int64_t bytes) {
    list.storage = static_cast<std::byte*>(mreallocex(list.storage, blockSize(bytes), kStorageTag));
    list.storageCapacity = static_cast<int32_t>(bytes);
}

void growIndexForOneMore(SvStrList& list) {
    if (list.count + 1 > list.indexCapacity)
        resizeIndex(list, int64_t{list.indexCapacity} + kIndexStepEntries);
}

void shrinkIndexAfterDelete(SvStrList& list) {
    const int64_t entries = shrunkCapacity(list.indexCapacity, list.count, kIndexStepEntries);
    if (entries != list.indexCapacity) resizeIndex(list, entries);
}

void growStorageFor(SvStrList& list, int32_t length) {
    const int64_t needed = int64_t{list.storageUsed} + length + kBodyLengthBytes;
    const int64_t bytes = grownCapacity(list.storageCapacity, needed, kStorageStepBytes);
    if (bytes != list.storageCapacity) resizeStorage(list, bytes);
}

// The storage has been grown for the body; returns its offset.
int32_t appendBody(SvStrList& list, const void* bytes, int32_t length) {
    const int32_t offset = list.storageUsed;
    storeLength(list.storage, offset, length);
    _memcpy(list.storage + offset + kBodyLengthBytes, bytes, length);
    list.storageUsed += kBodyLengthBytes + length;
    return offset;
}

int64_t liveBytes(const SvStrList& list) {
    int64_t live = 0;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.index[i] != kNilItem) live += bodyBytes(list, list.index[i]);
    return live;
}

// The packed block is allocated at the size the whole-step shrink would leave,
// which is where allocating the full capacity and shrinking after would end.
void compact(SvStrList& list, bool force) {
    if (!force && list.deadBytes <= kCompactAboveDeadBytes) return;
    const int64_t capacity =
        shrunkCapacity(list.storageCapacity, liveBytes(list), kStorageStepBytes);
    auto* packed = static_cast<std::byte*>(mallocex(blockSize(capacity), kStorageTag));
    int32_t written = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        int32_t& entry = list.index[i];
        if (entry == kNilItem) continue;
        const int32_t bytes = bodyBytes(list, entry);
        _memcpy(packed + written, list.storage + entry, bytes);
        entry = written;
        written += bytes;
    }
    _mfree(list.storage);
    list.storage = packed;
    list.storageCapacity = static_cast<int32_t>(capacity);
    list.storageUsed = written;
    list.deadBytes = 0;
}

void forgetBody(SvStrList& list, int32_t& entry) {
    if (entry == kNilItem) return;
    list.deadBytes += bodyBytes(list, entry);
    entry = kNilItem;
}

int32_t insert(SvStrList& list, int32_t index, const void* bytes, int32_t length) {
    length = std::max(length, 0);
    const SetAside source(list.storage, list.storageCapacity, bytes, length, kStorageTag);
    growIndexForOneMore(list);
    if (bytes) growStorageFor(list, length);
    const int32_t at = validIndex(list, index) ? index : list.count;
    if (at < list.count)
        _memcpy(list.index + at + 1, list.index + at,
                static_cast<int32_t>((list.count - at) * kEntryBytes));
    list.index[at] = bytes ? appendBody(list, source.bytes(), length) : kNilItem;
    ++list.count;
    return at;
}

void replace(SvStrList& list, int32_t index, const void* bytes, int32_t length) {
    if (!validIndex(list, index)) return;
    length = std::max(length, 0);
    int32_t& entry = list.index[index];
    if (!bytes) {
        forgetBody(list, entry);
    } else if (entry != kNilItem && loadLength(list.storage, entry) >= length) {
        list.deadBytes += loadLength(list.storage, entry) - length;
        storeLength(list.storage, entry, length);
        _memcpy(list.storage + entry + kBodyLengthBytes, bytes, length);
    } else {
        const SetAside source(list.storage, list.storageCapacity, bytes, length, kStorageTag);
        forgetBody(list, entry);
        growStorageFor(list, length);
        entry = appendBody(list, source.bytes(), length);
    }
    compact(list, false);
}

void deleteGroup(SvStrList& list, int32_t first, int32_t n) {
    if (n <= 0 || first < 0 || int64_t{first} + n > list.count) return;
    for (int32_t i = first; i < first + n; ++i) forgetBody(list, list.index[i]);
    const int32_t after = first + n;
    if (after < list.count)
        _memcpy(list.index + first, list.index + after,
                static_cast<int32_t>((list.count - after) * kEntryBytes));
    list.count -= n;
    shrinkIndexAfterDelete(list);
    compact(list, false);
}

void exchange(SvStrList& list, int32_t i, int32_t j) {
    if (validIndex(list, i) && validIndex(list, j)) std::swap(list.index[i], list.index[j]);
}

// Reads from the untouched old index, so an order naming positions inside the
// range itself is safe.
void reorder(SvStrList& list, const int32_t* order, int32_t first, int32_t last) {
    if (!orderIsPermutation("slReorder", order, first, last, list.count)) return;
    auto* reordered = static_cast<int32_t*>(
        mallocex(static_cast<int32_t>(list.indexCapacity * kEntryBytes), kIndexTag));
    _memcpy(reordered, list.index, static_cast<int32_t>(list.count * kEntryBytes));
    for (int32_t k = 0; k <= last - first; ++k)
        _memcpy(reordered + first + k, list.index + order[k], kEntryBytes);
    _mfree(list.index);
    list.index = reordered;
}

void clear(SvStrList& list) {
    resizeIndex(list, kInitialIndexEntries);
    resizeStorage(list, kInitialStorageBytes);
    list.count = 0;
    list.storageUsed = 0;
    list.deadBytes = 0;
}

void copyFrom(SvStrList& destination, const SvStrList& source) {
    if (&destination == &source) return;
    _mfree(destination.index);
    _mfree(destination.storage);
    destination = source;
    destination.index = static_cast<int32_t*>(
        mallocex(static_cast<int32_t>(source.indexCapacity * kEntryBytes), kIndexTag));
    destination.storage = static_cast<std::byte*>(mallocex(source.storageCapacity, kStorageTag));
    _memcpy(destination.index, source.index, static_cast<int32_t>(source.count * kEntryBytes));
    _memcpy(destination.storage, source.storage, source.storageUsed);
}

// ---- The serialised form ---------------------------------------------------

struct ListHeader {
    int32_t count;
    int32_t indexCapacity;
    int32_t storageUsed;
    int32_t storageCapacity;
};
static_assert(sizeof(ListHeader) == 16);

// Capacities are those the list could have had: after a write's compaction the
// storage has less than one step to spare, and the index never more than one
// step. A header cannot make the reader allocate much beyond the data it holds.
bool plausible(const ListHeader& header) {
    if (header.count < 0 || header.storageUsed < 0) return false;
    const bool indexFits = header.indexCapacity >= header.count &&
                           header.indexCapacity - header.count <= kIndexStepEntries &&
                           header.indexCapacity * kEntryBytes <= kMaxStreamBlockBytes;
    const bool storageFits = header.storageCapacity >= header.storageUsed &&
                             header.storageCapacity - header.storageUsed < kStorageStepBytes &&
                             header.storageCapacity <= kMaxStreamBlockBytes;
    return indexFits && storageFits;
}

// The bytes the live bodies take, or nothing when a body lies outside the used
// storage or before the end of the previous one.
std::optional<int32_t> liveBodyBytes(const int32_t* index, int32_t count, const std::byte* storage,
                                     int32_t storageUsed) {
    int64_t previousEnd = 0;
    int64_t live = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t offset = index[i];
        if (offset == kNilItem) continue;
        if (offset < previousEnd || offset + kBodyLengthBytes > storageUsed) return std::nullopt;
        const int32_t length = loadLength(storage, offset);
        const int64_t end = offset + kBodyLengthBytes + length;
        if (length < 0 || end > storageUsed) return std::nullopt;
        live += end - offset;
        previousEnd = end;
    }
    return static_cast<int32_t>(live);
}

// Reads into a separate record; `list` is not touched.
std::optional<SvStrList> readList(int fd) {
    std::array<int32_t, 4> fields{};
    if (!readFields(fd, fields)) return std::nullopt;
    const ListHeader header{fields[0], fields[1], fields[2], fields[3]};
    if (!plausible(header)) return std::nullopt;
    const auto index =
        readBlock(fd, static_cast<int32_t>(header.count * kEntryBytes),
                  static_cast<int32_t>(header.indexCapacity * kEntryBytes), kIndexTag);
    if (!index) return std::nullopt;
    const auto storage = readBlock(fd, header.storageUsed, header.storageCapacity, kStorageTag);
    SvStrList loaded{static_cast<int32_t*>(*index),
                     static_cast<std::byte*>(storage.value_or(nullptr)),
                     header.count,
                     header.indexCapacity,
                     header.storageUsed,
                     header.storageCapacity,
                     0};
    const auto live =
        storage ? liveBodyBytes(loaded.index, loaded.count, loaded.storage, loaded.storageUsed)
                : std::nullopt;
    if (!live) {
        _mfree(loaded.index);
        _mfree(loaded.storage);
        return std::nullopt;
    }
    // Gaps between bodies (none in a stream this list wrote) count as dead.
    loaded.deadBytes = loaded.storageUsed - *live;
    return loaded;
}

bool read(SvStrList& list, int fd) {
    const auto loaded = readList(fd);
    if (!loaded) {
        clear(list);
        return false;
    }
    _mfree(list.index);
    _mfree(list.storage);
    list = *loaded;
    return true;
}

bool write(SvStrList& list, int fd) {
    compact(list, true);
    const std::array<int32_t, 4> fields{list.count, list.indexCapacity, list.storageUsed,
                                        list.storageCapacity};
    return writeFields(fd, fields) &&
           writeExactly(fd, list.index, size_t(list.count) * kEntryBytes) &&
           writeExactly(fd, list.storage, size_t(list.storageUsed));
}

int32_t textLength(const char* text) {
    return text ? blockSize(int64_t(std::strlen(text)) + 1) : 0;
}

}  // namespace

void reserveListAppends(SvStrList& list, int64_t items, int64_t bodyBytes) {
    if (items > 0) {
        const int64_t entries =
            grownCapacity(list.indexCapacity, int64_t{list.count} + items, kIndexStepEntries);
        if (entries != list.indexCapacity) resizeIndex(list, entries);
    }
    if (bodyBytes > 0) {
        const int64_t bytes = grownCapacity(
            list.storageCapacity, int64_t{list.storageUsed} + bodyBytes, kStorageStepBytes);
        if (bytes != list.storageCapacity) resizeStorage(list, bytes);
    }
}

void trimListReserve(SvStrList& list, int32_t indexCapacityBefore, int32_t storageCapacityBefore) {
    const int64_t entries = std::max<int64_t>(
        indexCapacityBefore, shrunkCapacity(list.indexCapacity, list.count, kIndexStepEntries));
    if (entries < list.indexCapacity) resizeIndex(list, entries);
    const int64_t bytes = std::max<int64_t>(
        storageCapacityBefore,
        shrunkCapacity(list.storageCapacity, list.storageUsed, kStorageStepBytes));
    if (bytes < list.storageCapacity) resizeStorage(list, bytes);
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT hStrList slAlloc(void) {
    auto* list = static_cast<SvStrList*>(mallocex(sizeof(SvStrList), engine::kListTag));
    engine::clear(*list);
    return list;
}

extern "C" SV_EXPORT void slFree(hStrList list) {
    if (!list) return;
    _mfree(list->index);
    _mfree(list->storage);
    _mfree(list);
}

extern "C" SV_EXPORT int32_t slAddBuf(hStrList list, const void* buffer, int32_t length) {
    return list ? engine::insert(*list, -1, buffer, length) : -1;
}

extern "C" SV_EXPORT int32_t slAdd(hStrList list, const char* text) {
    return slAddBuf(list, text, engine::textLength(text));
}

extern "C" SV_EXPORT void slInsertBuf(hStrList list, int32_t index, const void* buffer,
                                      int32_t length) {
    if (list) engine::insert(*list, index, buffer, length);
}

extern "C" SV_EXPORT void slInsert(hStrList list, int32_t index, const char* text) {
    slInsertBuf(list, index, text, engine::textLength(text));
}

extern "C" SV_EXPORT const void* slGetBuf(hStrList list, int32_t index, int32_t* length) {
    const bool hasBody =
        list && engine::validIndex(*list, index) && list->index[index] != engine::kNilItem;
    const int32_t offset = hasBody ? list->index[index] : 0;
    if (length) *length = hasBody ? engine::loadLength(list->storage, offset) : 0;
    return hasBody ? list->storage + offset + engine::kBodyLengthBytes : nullptr;
}

extern "C" SV_EXPORT const char* slGet(hStrList list, int32_t index) {
    return static_cast<const char*>(slGetBuf(list, index, nullptr));
}

extern "C" SV_EXPORT void slSetBuf(hStrList list, int32_t index, const void* buffer,
                                   int32_t length) {
    if (list) engine::replace(*list, index, buffer, length);
}

extern "C" SV_EXPORT void slSet(hStrList list, int32_t index, const char* text) {
    slSetBuf(list, index, text, engine::textLength(text));
}

extern "C" SV_EXPORT int32_t slCount(hStrList list) {
    return list ? list->count : 0;
}

extern "C" SV_EXPORT void slDelete(hStrList list, int32_t index) {
    slDelGroup(list, index, 1);
}

extern "C" SV_EXPORT void slDelGroup(hStrList list, int32_t first, int32_t n) {
    if (list) engine::deleteGroup(*list, first, n);
}

extern "C" SV_EXPORT void slExchange(hStrList list, int32_t i, int32_t j) {
    if (list) engine::exchange(*list, i, j);
}

extern "C" SV_EXPORT void slReorder(hStrList list, const int32_t* order, int32_t first,
                                    int32_t last) {
    sv::boundaryGuard("slReorder", [&] {
        if (list) engine::reorder(*list, order, first, last);
    });
}

extern "C" SV_EXPORT void slCompact(hStrList list, int32_t force) {
    if (list) engine::compact(*list, force != 0);
}

extern "C" SV_EXPORT void slClear(hStrList list) {
    if (list) engine::clear(*list);
}

extern "C" SV_EXPORT void slCopy(hStrList destination, hStrList source) {
    if (destination && source) engine::copyFrom(*destination, *source);
}

extern "C" SV_EXPORT int32_t slRead(hStrList list, int fd) {
    return list && engine::read(*list, fd) ? 0 : 1;
}

extern "C" SV_EXPORT int32_t slWrite(hStrList list, int fd) {
    return list && engine::write(*list, fd) ? 0 : 1;
}
