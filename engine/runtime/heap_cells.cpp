// Heap cells. Each size class reserves 16 MiB of address space without
// committing it; pages become real when first touched and stay with the
// process, so the memory in use follows the peak of live small blocks.
#include "engine/runtime/heap_cells.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/immortal.h"
#include "platform/prefetch.h"

namespace sv::engine {

HeapCells& HeapCells::instance() {
    static Immortal<HeapCells> cells;  // blocks may be freed during exit
    return *cells;
}

namespace {

void* reserve(size_t bytes) {
    void* range = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return range == MAP_FAILED ? nullptr : range;
}

}  // namespace

HeapCells::HeapCells() {
    size_t bitmapWords = 0;
    for (size_t i = 0; i < kClassCount; ++i) bitmapWords += (kRangeBytes >> (6 + i)) / 64;
    void* range = reserve(kRangeBytes * kClassCount);
    void* bitmaps = reserve(bitmapWords * sizeof(BitmapWord));
    if (!range || !bitmaps) {  // every class stays empty: blocks come from the C heap
        if (range) munmap(range, kRangeBytes * kClassCount);
        if (bitmaps) munmap(bitmaps, bitmapWords * sizeof(BitmapWord));
        return;
    }
    rangeStart_ = reinterpret_cast<uintptr_t>(range);
    auto* nextWords = static_cast<BitmapWord*>(bitmaps);
    for (size_t i = 0; i < kClassCount; ++i) {
        SizeClass& sizeClass = classes_[i];
        sizeClass.cellBytes = size_t{64} << i;
        sizeClass.cellCount = kRangeBytes / sizeClass.cellBytes;
        sizeClass.base = rangeStart_ + i * kRangeBytes;
        sizeClass.used = nextWords;
        nextWords += sizeClass.cellCount / 64;
    }
}

void* HeapCells::take(size_t bytes, size_t zeroBytes) {
    if (!rangeStart_ || bytes > kLargestCell) return nullptr;
    SizeClass& sizeClass = classes_[std::bit_width((std::max<size_t>(bytes, 64) - 1) >> 6)];
    const size_t words = sizeClass.cellCount / 64;
    const size_t start = sizeClass.hint.load(std::memory_order_relaxed);
    for (size_t k = 0; k < words; ++k) {
        const size_t word = (start + k) % words;
        const std::atomic_ref<uint64_t> used = bitsOf(sizeClass, word);
        uint64_t bits = used.load(std::memory_order_relaxed);
        while (~bits != 0) {
            const int bit = std::countr_one(bits);
            if (!used.compare_exchange_weak(bits, bits | (uint64_t{1} << bit),
                                            std::memory_order_acquire, std::memory_order_relaxed))
                continue;
            if (word != start) sizeClass.hint.store(word, std::memory_order_relaxed);
            auto* cell = reinterpret_cast<std::byte*>(
                sizeClass.base + (word * 64 + static_cast<size_t>(bit)) * sizeClass.cellBytes);
            // The next cells are likely the next ones asked for: fetched for
            // writing now, they need not be waited for then (a message's
            // cell was last read by its receiver, on another core).
            sv::prefetchForWriting(cell + sizeClass.cellBytes);
            sv::prefetchForWriting(cell + 2 * sizeClass.cellBytes);
            std::memset(cell, 0, zeroBytes);
            return cell;
        }
    }
    return nullptr;
}

const HeapCells::SizeClass* HeapCells::classOf(uintptr_t address) const {
    if (!owns(address)) return nullptr;
    return &classes_[(address - rangeStart_) / kRangeBytes];
}

int64_t HeapCells::cellIndex(const SizeClass& sizeClass, uintptr_t cell) {
    const uintptr_t offset = cell - sizeClass.base;
    if (offset % sizeClass.cellBytes != 0) return -1;
    return static_cast<int64_t>(offset / sizeClass.cellBytes);
}

bool HeapCells::give(uintptr_t cell) {
    const SizeClass* sizeClass = classOf(cell);
    if (!sizeClass) return false;
    const int64_t index = cellIndex(*sizeClass, cell);
    if (index < 0) return false;
    const uint64_t mask = uint64_t{1} << (index % 64);
    // Only the first of two racing frees finds the bit set.
    const uint64_t before = bitsOf(*sizeClass, static_cast<size_t>(index / 64))
                                .fetch_and(~mask, std::memory_order_release);
    if ((before & mask) == 0) return false;
    // A word whose last cell is given back is where the search starts when
    // it lies lower: the cells in use stay few and cached rather than the
    // search sweeping the whole range. Waiting for the whole word to be free
    // keeps a thread that allocates out of the word another thread is still
    // freeing (both would pull its bitmap to and fro), and the hint is written
    // once per 64 cells.
    if ((before & ~mask) == 0) {
        std::atomic<size_t>& hint = sizeClass->hint;
        const auto wordIndex = static_cast<size_t>(index / 64);
        size_t current = hint.load(std::memory_order_relaxed);
        while (wordIndex < current &&
               !hint.compare_exchange_weak(current, wordIndex, std::memory_order_relaxed)) {
        }
    }
    return true;
}

bool HeapCells::isUsed(uintptr_t cell) const {
    const SizeClass* sizeClass = classOf(cell);
    if (!sizeClass) return false;
    const int64_t index = cellIndex(*sizeClass, cell);
    if (index < 0) return false;
    const uint64_t bits =
        bitsOf(*sizeClass, static_cast<size_t>(index / 64)).load(std::memory_order_acquire);
    return (bits >> (index % 64)) & 1;
}

bool HeapCells::owns(uintptr_t address) const {
    return rangeStart_ && address >= rangeStart_ &&
           address < rangeStart_ + kRangeBytes * kClassCount;
}

size_t HeapCells::cellBytes(uintptr_t cell) const {
    const SizeClass* sizeClass = classOf(cell);
    return sizeClass ? sizeClass->cellBytes : 0;
}

}  // namespace sv::engine
