// The int32 fields of plain C records that two threads share (the status
// block of an open file, an output stream's record): the writer publishes
// with release, the reader reads with acquire, so that what the writer did
// before the store is seen after the load. The records stay plain C for the
// modules that read them; the atomicity is in how they are touched.
#pragma once

#include <atomic>
#include <cstdint>

namespace sv {

inline int32_t loadShared(const int32_t& field) {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(field)).load(std::memory_order_acquire);
}

inline void storeShared(int32_t& field, int32_t value) {
    std::atomic_ref<int32_t>(field).store(value, std::memory_order_release);
}

}  // namespace sv
