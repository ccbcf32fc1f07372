// The exported array (hArray): a growable block of fixed-size items, and its
// serialised form (int32 count, int32 item size, the items).
//
// Rules kept here:
// - The block grows and shrinks only in 20480-byte steps; aRealloc and aRead
//   size it exactly. Every copy goes through _memcpy so it is counted.
// - aDelete and aDelGroup check their range (a group of n ≤ 0 items too) and
//   report a bad index on the debug output, changing nothing. aReorder takes
//   only an order that is a permutation of first..last and reports any other.
// - An item handed in may lie inside the array itself; it is set aside before
//   the block moves.
// - aRead trusts nothing in the stream: on any damaged or short input the
//   array is left as after aClear (its item size kept) and the call fails.
// - A null handle is ignored; an item size of 0 or less holds no items.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/engine.h"
#include "engine/runtime/container_core.h"
#include "engine/runtime/container_ranges.h"
#include "engine/runtime/container_stream.h"
#include "platform/boundary_guard.h"

namespace sv::engine {

namespace {

int32_t itemCount(const SvArray& array) {
    return array.itemSize > 0 ? array.usedBytes / array.itemSize : 0;
}

std::byte* itemAt(const SvArray& array, int64_t index) {
    return array.data + index * array.itemSize;
}

void resizeBlock(SvArray& array, int64_t capacity) {
    array.data =
        static_cast<std::byte*>(mreallocex(array.data, blockSize(capacity), kArrayDataTag));
    array.capacityBytes = static_cast<int32_t>(capacity);
}

void growForOneMore(SvArray& array) {
    const int64_t needed = int64_t{array.usedBytes} + array.itemSize;
    const int64_t capacity = grownCapacity(array.capacityBytes, needed, kArrayStepBytes);
    if (capacity != array.capacityBytes) resizeBlock(array, capacity);
}

void shrinkAfterDelete(SvArray& array) {
    const int64_t capacity = shrunkCapacity(array.capacityBytes, array.usedBytes, kArrayStepBytes);
    if (capacity != array.capacityBytes) resizeBlock(array, capacity);
}

void putItem(SvArray& array, int32_t index, const void* item) {
    std::byte* slot = itemAt(array, index);
    if (item)
        _memcpy(slot, item, array.itemSize);
    else
        std::memset(slot, 0, size_t(array.itemSize));  // a stale item may lie there
}

int32_t append(SvArray& array, const void* item) {
    if (array.itemSize <= 0) return -1;
    const SetAside source(array.data, array.capacityBytes, item, array.itemSize, kArrayDataTag);
    growForOneMore(array);
    const int32_t index = itemCount(array);
    putItem(array, index, source.bytes());
    array.usedBytes += array.itemSize;
    return index;
}

void insert(SvArray& array, int32_t index, const void* item) {
    const int32_t count = itemCount(array);
    if (index < 0 || index > count - 1) {
        append(array, item);
        return;
    }
    const SetAside source(array.data, array.capacityBytes, item, array.itemSize, kArrayDataTag);
    growForOneMore(array);
    _memcpy(itemAt(array, index + 1), itemAt(array, index),
            static_cast<int32_t>(int64_t{count - index} * array.itemSize));
    putItem(array, index, source.bytes());
    array.usedBytes += array.itemSize;
}

// The failing index is reported against the range it had to lie in: first
// against 0..count-1; the last index against 0..count-1, or against
// first..count-1 when n ≤ 0 puts it before the first.
bool groupInRange(int32_t count, int32_t first, int32_t n) {
    const int64_t last = int64_t{first} + n - 1;
    if (first < 0 || first > count - 1) {
        reportRange("aDelete", first, 0, count - 1);
        return false;
    }
    if (n <= 0) {
        reportRange("aDelete", last, first, count - 1);
        return false;
    }
    if (last > count - 1) {
        reportRange("aDelete", last, 0, count - 1);
        return false;
    }
    return true;
}

void deleteGroup(SvArray& array, int32_t first, int32_t n) {
    const int32_t count = itemCount(array);
    if (!groupInRange(count, first, n)) return;
    const int32_t last = first + n - 1;
    if (last < count - 1)
        _memcpy(itemAt(array, first), itemAt(array, last + 1),
                static_cast<int32_t>(int64_t{count - 1 - last} * array.itemSize));
    array.usedBytes -= n * array.itemSize;
    shrinkAfterDelete(array);
}

void clear(SvArray& array) {
    _mfree(array.data);
    array.data = nullptr;
    array.usedBytes = 0;
    array.capacityBytes = 0;
}

void setCount(SvArray& array, int32_t count) {
    const int32_t oldUsed = array.usedBytes;
    const int64_t used = int64_t{std::max(count, 0)} * std::max(array.itemSize, 0);
    resizeBlock(array, blockSize(used));  // too large ends the process there
    array.usedBytes = static_cast<int32_t>(used);
    // Bytes of deleted items may still lie past the old end.
    if (array.usedBytes > oldUsed)
        std::memset(array.data + oldUsed, 0, size_t(array.usedBytes - oldUsed));
}

void copyFrom(SvArray& destination, const SvArray& source) {
    if (&destination == &source) return;
    clear(destination);
    destination.itemSize = source.itemSize;
    destination.usedBytes = source.usedBytes;
    destination.capacityBytes = source.capacityBytes;
    destination.data = static_cast<std::byte*>(mallocex(source.capacityBytes, kArrayDataTag));
    _memcpy(destination.data, source.data, source.capacityBytes);
}

// Reads from the untouched old block, so an order naming positions inside the
// range itself is safe.
void reorder(SvArray& array, const int32_t* order, int32_t first, int32_t last) {
    if (!orderIsPermutation("aReorder", order, first, last, itemCount(array))) return;
    auto* reordered = static_cast<std::byte*>(mallocex(array.capacityBytes, kArrayDataTag));
    _memcpy(reordered, array.data, array.capacityBytes);
    for (int32_t k = 0; k <= last - first; ++k)
        _memcpy(reordered + int64_t{first + k} * array.itemSize, itemAt(array, order[k]),
                array.itemSize);
    _mfree(array.data);
    array.data = reordered;
}

struct ArrayHeader {
    int32_t count;
    int32_t itemSize;
};
static_assert(sizeof(ArrayHeader) == 8);

// The item block of a stream, or nothing when the header is impossible or
// the stream ends early.
std::optional<void*> readItems(int fd, const ArrayHeader& header) {
    if (header.count < 0 || header.itemSize <= 0) return std::nullopt;
    const int64_t bytes = int64_t{header.count} * header.itemSize;
    if (bytes > kMaxStreamBlockBytes) return std::nullopt;
    const auto size = static_cast<int32_t>(bytes);
    return readBlock(fd, size, size, kArrayDataTag);
}

bool read(SvArray& array, int fd) {
    std::array<int32_t, 2> fields{};
    std::optional<void*> items;
    if (readFields(fd, fields)) items = readItems(fd, {fields[0], fields[1]});
    clear(array);
    if (!items) return false;
    array.data = static_cast<std::byte*>(*items);
    array.itemSize = fields[1];
    array.usedBytes = fields[0] * fields[1];
    array.capacityBytes = array.usedBytes;
    return true;
}

bool write(const SvArray& array, int fd) {
    const std::array<int32_t, 2> fields{itemCount(array), array.itemSize};
    return writeFields(fd, fields) &&
           writeExactly(fd, array.data,
                        size_t(itemCount(array)) * size_t(std::max(array.itemSize, 0)));
}

}  // namespace

void reserveArrayAppends(SvArray& array, int64_t items) {
    if (array.itemSize <= 0 || items <= 0) return;
    const int64_t needed = int64_t{array.usedBytes} + items * array.itemSize;
    const int64_t capacity = grownCapacity(array.capacityBytes, needed, kArrayStepBytes);
    if (capacity != array.capacityBytes) resizeBlock(array, capacity);
}

void trimArrayReserve(SvArray& array, int32_t capacityBefore) {
    const int64_t capacity = std::max<int64_t>(
        capacityBefore, shrunkCapacity(array.capacityBytes, array.usedBytes, kArrayStepBytes));
    if (capacity < array.capacityBytes) resizeBlock(array, capacity);
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT hArray aAlloc(int32_t itemSize) {
    auto* array = static_cast<SvArray*>(mallocex(sizeof(SvArray), engine::kArrayTag));
    array->itemSize = std::max(itemSize, 0);
    engine::resizeBlock(*array, engine::kArrayStepBytes);
    return array;
}

extern "C" SV_EXPORT void aFree(hArray array) {
    if (!array) return;
    _mfree(array->data);
    _mfree(array);
}

extern "C" SV_EXPORT void aRealloc(hArray array, int32_t count) {
    if (array) engine::setCount(*array, count);
}

extern "C" SV_EXPORT void* aGet(hArray array, int32_t index) {
    return array ? engine::itemAt(*array, index) : nullptr;
}

extern "C" SV_EXPORT int32_t aCount(hArray array) {
    return array ? engine::itemCount(*array) : 0;
}

extern "C" SV_EXPORT int32_t aAdd(hArray array, const void* item) {
    return array ? engine::append(*array, item) : -1;
}

extern "C" SV_EXPORT void aInsert(hArray array, int32_t index, const void* item) {
    if (array && array->itemSize > 0) engine::insert(*array, index, item);
}

extern "C" SV_EXPORT void aDelete(hArray array, int32_t index) {
    if (array) engine::deleteGroup(*array, index, 1);
}

extern "C" SV_EXPORT void aDelGroup(hArray array, int32_t first, int32_t n) {
    if (array) engine::deleteGroup(*array, first, n);
}

extern "C" SV_EXPORT int32_t aRead(hArray array, int fd) {
    return array && engine::read(*array, fd) ? 0 : 1;
}

extern "C" SV_EXPORT int32_t aWrite(hArray array, int fd) {
    return array && engine::write(*array, fd) ? 0 : 1;
}

extern "C" SV_EXPORT void aClear(hArray array) {
    if (array) engine::clear(*array);
}

extern "C" SV_EXPORT void aCopy(hArray destination, hArray source) {
    if (destination && source) engine::copyFrom(*destination, *source);
}

extern "C" SV_EXPORT void aReorder(hArray array, const int32_t* order, int32_t first,
                                   int32_t last) {
    sv::boundaryGuard("aReorder", [&] {
        if (array) engine::reorder(*array, order, first, last);
    });
}
