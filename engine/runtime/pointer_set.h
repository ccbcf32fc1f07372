// A set of addresses for the memory manager's validation of heap blocks.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sv::engine {

// A set of block addresses with open addressing and linear probing: no
// allocation per block, which matters when every message is a heap block.
// Deletion shifts the following cells back, so probe paths stay short.
// 0 marks a free cell (no block lies at address 0).
class PointerSet {
  public:
    bool insert(const void* pointer) {
        if ((size_ + 1) * 2 > cells_.size()) grow();
        auto key = reinterpret_cast<uintptr_t>(pointer);
        size_t i = slotOf(key);
        if (cells_[i] == key) return false;
        cells_[i] = key;
        ++size_;
        return true;
    }
    bool erase(const void* pointer) {
        if (cells_.empty()) return false;
        auto key = reinterpret_cast<uintptr_t>(pointer);
        size_t hole = slotOf(key);
        if (cells_[hole] != key) return false;
        const size_t mask = cells_.size() - 1;
        for (size_t next = (hole + 1) & mask; cells_[next] != 0; next = (next + 1) & mask) {
            // A cell moves into the hole when its home does not lie between
            // the hole and the cell (cyclically): it was pushed past the hole.
            size_t home = homeOf(cells_[next]);
            bool reachable =
                hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (reachable) continue;
            cells_[hole] = cells_[next];
            hole = next;
        }
        cells_[hole] = 0;
        --size_;
        return true;
    }
    bool contains(const void* pointer) const {
        if (cells_.empty()) return false;
        auto key = reinterpret_cast<uintptr_t>(pointer);
        return cells_[slotOf(key)] == key;
    }

  private:
    size_t homeOf(uintptr_t key) const {
        return static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull >> shift_);
    }
    // The cell holding key, or the free cell where it would go.
    size_t slotOf(uintptr_t key) const {
        const size_t mask = cells_.size() - 1;
        size_t i = homeOf(key);
        while (cells_[i] != 0 && cells_[i] != key) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<uintptr_t> old = std::move(cells_);
        const size_t capacity = std::max<size_t>(64, old.size() * 2);
        cells_.assign(capacity, 0);
        shift_ = 64 - std::countr_zero(capacity);
        size_ = 0;
        for (uintptr_t key : old)
            if (key != 0) insert(reinterpret_cast<const void*>(key));
    }

    std::vector<uintptr_t> cells_;
    size_t size_ = 0;
    int shift_ = 64;
};

}  // namespace sv::engine
