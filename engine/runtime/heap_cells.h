// Cells for the memory manager's small heap blocks: fixed-size cells in
// address ranges reserved once, one range per size class, taken and given
// back without locks through a bitmap of used cells. A cell is recognised by
// its address alone, so validating a pointer never reads memory through it.
// Message blocks are allocated on one thread and freed on another many times
// a second; this keeps that path free of locks and of the C heap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/immortal.h"

namespace sv::engine {

class HeapCells {
  public:
    static HeapCells& instance();

    // A cell of at least `bytes` whose first `zeroBytes` are zero; null when no
    // class is large enough or the class's range is full.
    void* take(size_t bytes, size_t zeroBytes);
    // Marks a used cell free; false when `cell` is not the start of a used cell.
    bool give(uintptr_t cell);
    bool isUsed(uintptr_t cell) const;
    // Whether the address lies in one of the reserved ranges.
    bool owns(uintptr_t address) const;
    size_t cellBytes(uintptr_t cell) const;

    static constexpr size_t kLargestCell = 8192;

  private:
    // 64 cells' bits, alone on a cache line: a thread allocating from one
    // word and another freeing cells of a word nearby never share a line.
    struct alignas(64) BitmapWord {
        uint64_t bits;  // used through std::atomic_ref
    };

    struct SizeClass {
        size_t cellBytes = 0;
        size_t cellCount = 0;
        uintptr_t base = 0;
        BitmapWord* used = nullptr;  // one bit per cell, in reserved zero pages
        // Where the search starts: a word that had room. On a line of its
        // own, so that moving it never makes a freeing thread fetch the
        // fields above again.
        alignas(64) mutable std::atomic<size_t> hint{0};
    };

    HeapCells();
    friend class sv::Immortal<HeapCells>;
    static std::atomic_ref<uint64_t> bitsOf(const SizeClass& sizeClass, size_t word) {
        return std::atomic_ref<uint64_t>(sizeClass.used[word].bits);
    }
    const SizeClass* classOf(uintptr_t address) const;
    // The cell index of an address that starts a cell of the class, or -1.
    static int64_t cellIndex(const SizeClass& sizeClass, uintptr_t cell);

    static constexpr size_t kClassCount = 8;  // 64 ... 8192 bytes
    static constexpr size_t kRangeBytes = 16u << 20;
    SizeClass classes_[kClassCount];
    uintptr_t rangeStart_ = 0;
};

}  // namespace sv::engine
