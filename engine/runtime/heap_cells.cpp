// Heap cells. Each size class reserves 16 MiB of address space without
// committing it; pages become real when first touched and stay with the
// process, so the memory in use follows the peak of live small blocks.
#include "engine/runtime/heap_cells.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace sv::engine {

HeapCells& HeapCells::instance() {
    static HeapCells* cells = new HeapCells;  // blocks may be freed during exit
    return *cells;
}

HeapCells::HeapCells() {
    void* range = mmap(nullptr, kRangeBytes * kClassCount, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) return;  // every class stays empty: blocks come from the C heap
    rangeStart_ = reinterpret_cast<uintptr_t>(range);
    for (size_t i = 0; i < kClassCount; ++i) {
        SizeClass& sizeClass = classes_[i];
        sizeClass.cellBytes = size_t{64} << i;
        sizeClass.cellCount = kRangeBytes / sizeClass.cellBytes;
        sizeClass.base = rangeStart_ + i * kRangeBytes;
        sizeClass.used = std::make_unique<std::atomic<uint64_t>[]>(sizeClass.cellCount / 64);
    }
}

void* HeapCells::take(size_t bytes, size_t zeroBytes) {
    if (!rangeStart_ || bytes > kLargestCell) return nullptr;
    SizeClass& sizeClass = classes_[std::bit_width((std::max<size_t>(bytes, 64) - 1) >> 6)];
    const size_t words = sizeClass.cellCount / 64;
    const size_t start = sizeClass.hint.load(std::memory_order_relaxed);
    for (size_t k = 0; k < words; ++k) {
        const size_t word = (start + k) % words;
        uint64_t bits = sizeClass.used[word].load(std::memory_order_relaxed);
        while (~bits != 0) {
            const int bit = std::countr_one(bits);
            if (!sizeClass.used[word].compare_exchange_weak(bits, bits | (uint64_t{1} << bit),
                                                             std::memory_order_acquire,
                                                             std::memory_order_relaxed))
                continue;
            sizeClass.hint.store(word, std::memory_order_relaxed);
            auto* cell = reinterpret_cast<std::byte*>(sizeClass.base +
                                                      (word * 64 + static_cast<size_t>(bit)) * sizeClass.cellBytes);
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
    std::atomic<uint64_t>& word = sizeClass->used[static_cast<size_t>(index / 64)];
    // Only the first of two racing frees finds the bit set.
    return (word.fetch_and(~mask, std::memory_order_release) & mask) != 0;
}

bool HeapCells::isUsed(uintptr_t cell) const {
    const SizeClass* sizeClass = classOf(cell);
    if (!sizeClass) return false;
    const int64_t index = cellIndex(*sizeClass, cell);
    if (index < 0) return false;
    const uint64_t bits = sizeClass->used[static_cast<size_t>(index / 64)].load(std::memory_order_acquire);
    return (bits >> (index % 64)) & 1;
}

bool HeapCells::owns(uintptr_t address) const {
    return rangeStart_ && address >= rangeStart_ && address < rangeStart_ + kRangeBytes * kClassCount;
}

size_t HeapCells::cellBytes(uintptr_t cell) const {
    const SizeClass* sizeClass = classOf(cell);
    return sizeClass ? sizeClass->cellBytes : 0;
}

}  // namespace sv::engine
