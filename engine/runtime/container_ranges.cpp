/*
 * Reports an index outside its valid range as one debug line, and checks that a reordering names
 * each position of a subrange exactly once before a container applies it.
 */
#include "engine/runtime/container_ranges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/debug_output.h"

namespace sv::engine {

void reportRange(const char* operation, int64_t index, int64_t low, int64_t high) noexcept {
    const auto asInt = [](int64_t value) {
        // Clamping keeps a 64-bit value printable through %d: an index of 2^40 prints as
        // 2147483647.
        return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    try {
        debugLinef("%s: index %d not in valid range %d..%d", operation, asInt(index), asInt(low),
                   asInt(high));
    } catch (...) {
        // The range fault stays unreported when the debug output itself fails.
    }
}

bool orderIsPermutation(const char* operation, const int32_t* order, int32_t first, int32_t last,
                        int32_t count) {
    if (first < 0 || first > count - 1) {
        reportRange(operation, first, 0, count - 1);
        return false;
    }
    if (last < first || last > count - 1) {
        reportRange(operation, last, first, count - 1);
        return false;
    }
    if (!order) return false;
    // The vector is sized only after both bounds checks passed, so last - first + 1 is at least
    // one.
    std::vector<bool> seen(size_t(last - first) + 1);
    for (int32_t k = 0; k <= last - first; ++k) {
        const int32_t from = order[k];
        if (from < first || from > last || seen[size_t(from - first)]) {
            reportRange(operation, from, first, last);
            return false;
        }
        seen[size_t(from - first)] = true;
    }
    return true;
}

}  // namespace sv::engine
