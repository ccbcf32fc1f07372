// Range checks the containers share, and the one line they report a bad index
// with: "<operation>: index <i> not in valid range <low>..<high>".
#pragma once

#include <cstdint>

namespace sv::engine {

// Writes the range line to the debug output; a failing debug output leaves
// the fault unreported.
void reportRange(const char* operation, int64_t index, int64_t low, int64_t high) noexcept;

// Whether first..last lies in 0..count-1 and order[0..last-first] names every
// position of first..last exactly once. A repeated position would make two
// entries share one item: for a string list, two index entries share one body
// that the next compaction counts twice and copies past its new block. The
// first fault found is reported against the range it had to lie in: first
// against 0..count-1, last against first..count-1, an order entry (outside
// the range or repeated) against first..last.
bool orderIsPermutation(const char* operation, const int32_t* order, int32_t first, int32_t last,
                        int32_t count);

}  // namespace sv::engine
