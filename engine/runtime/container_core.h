// The records behind the hArray and hStrList handles, and the size arithmetic
// and helpers both containers share. Engine code and tests that need the fields include
// this; everyone else sees only the opaque handles of engine/engine.h.
//
// Rules kept here:
// - Field order as the containers have always had it: pointers take their
//   natural 64-bit size, the counters stay int32.
// - Capacities change only in fixed linear steps, never by doubling.
// - A size that does not fit the int32 interface is passed on as INT32_MAX,
//   which the memory manager refuses by ending the process, as it does for any
//   other exhaustion.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/engine.h"

struct SvArray {
    std::byte* data;  // null while capacityBytes is 0
    int32_t itemSize;
    int32_t usedBytes;  // count × itemSize
    int32_t capacityBytes;
};

struct SvStrList {
    int32_t* index;      // offsets into storage, kNilItem for an item without a body
    std::byte* storage;  // bodies: int32 length, then the bytes
    int32_t count;
    int32_t indexCapacity;  // entries
    int32_t storageUsed;
    int32_t storageCapacity;
    int32_t deadBytes;  // storage bytes no index entry reaches any more
};

static_assert(offsetof(SvArray, itemSize) == sizeof(void*) &&
              offsetof(SvArray, capacityBytes) == sizeof(void*) + 8);
static_assert(offsetof(SvStrList, count) == 2 * sizeof(void*) &&
              offsetof(SvStrList, deadBytes) == 2 * sizeof(void*) + 16);

namespace sv::engine {

inline constexpr int32_t kArrayStepBytes = 20480;
inline constexpr int32_t kIndexStepEntries = 4096;
inline constexpr int32_t kStorageStepBytes = 20480;
inline constexpr int32_t kCompactAboveDeadBytes = 20480;
inline constexpr int32_t kNilItem = -1;
inline constexpr int32_t kBodyLengthBytes = sizeof(int32_t);

inline constexpr char kArrayTag[] = "hArray";
inline constexpr char kArrayDataTag[] = "aData";
inline constexpr char kListTag[] = "hStrList";
inline constexpr char kIndexTag[] = "slIndex";
inline constexpr char kStorageTag[] = "slStorage";

// A byte count for the memory manager: INT32_MAX stands for "too large".
constexpr int32_t blockSize(int64_t bytes) {
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, std::numeric_limits<int32_t>::max()));
}

// The smallest capacity of the form capacity + k × step (k ≥ 0) that holds `needed`.
constexpr int64_t grownCapacity(int64_t capacity, int64_t needed, int64_t step) {
    if (capacity >= needed) return capacity;
    return capacity + (needed - capacity + step - 1) / step * step;
}

// Takes whole steps off while at least one step is unused.
constexpr int64_t shrunkCapacity(int64_t capacity, int64_t used, int64_t step) {
    if (capacity - used < step) return capacity;
    return capacity - (capacity - used) / step * step;
}

// Bytes handed to a container may lie inside the container's own block (an
// item added from aGet, a string set from slGet). Such bytes are copied aside
// before the block moves or its contents shift; bytes from elsewhere are used
// where they are. The copy lives as long as this object.
class SetAside {
  public:
    SetAside(const void* block, int64_t blockBytes, const void* bytes, int32_t length,
             const char* tag)
        : bytes_(bytes) {
        const auto start = reinterpret_cast<uintptr_t>(block);
        const auto address = reinterpret_cast<uintptr_t>(bytes);
        const bool overlaps = block && bytes && length > 0 && address < start + blockBytes &&
                              address + static_cast<uint32_t>(length) > start;
        if (!overlaps) return;
        copy_ = mallocex(length, tag);
        _memcpy(copy_, bytes, length);
        bytes_ = copy_;
    }
    ~SetAside() { _mfree(copy_); }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

    const void* bytes() const { return bytes_; }

  private:
    const void* bytes_;
    void* copy_ = nullptr;
};

// Room for a run of appends taken at once rather than a step at a time: the
// capacities grow by whole steps to hold `items` more items (and, for a list,
// `bodyBytes` more body bytes, length fields included). Giving back the steps
// the run did not use (never below the capacities before the reservation)
// leaves exactly the capacities the appends alone would have, without the
// block moving at every step. Engine code only; the exported calls keep
// their one-step growth.
void reserveArrayAppends(SvArray& array, int64_t items);
void trimArrayReserve(SvArray& array, int32_t capacityBefore);
void reserveListAppends(SvStrList& list, int64_t items, int64_t bodyBytes);
void trimListReserve(SvStrList& list, int32_t indexCapacityBefore, int32_t storageCapacityBefore);

}  // namespace sv::engine
