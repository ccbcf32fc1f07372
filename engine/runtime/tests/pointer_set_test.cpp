#include "engine/runtime/pointer_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

const void* address(uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

// Random inserts and erases of clustered addresses against std::set: the
// backward shift on erase must never lose a key that sits past the hole.
TEST(PointerSet, AgreesWithAnOrderedSetUnderChurn) {
    sv::engine::PointerSet set;
    std::set<uintptr_t> reference;
    std::mt19937_64 random(42);
    for (int step = 0; step < 200000; ++step) {
        uintptr_t key = 0x10000 + (random() % 4096) * 16;  // dense: long probe runs
        if (random() % 3 == 0) {
            EXPECT_EQ(set.erase(address(key)), reference.erase(key) == 1) << step;
        } else {
            EXPECT_EQ(set.insert(address(key)), reference.insert(key).second) << step;
        }
        if (step % 1000 == 0) {
            for (uintptr_t probe = 0x10000; probe < 0x10000 + 4096 * 16; probe += 16 * 37)
                ASSERT_EQ(set.contains(address(probe)), reference.count(probe) == 1) << step;
        }
    }
    for (uintptr_t key : reference) EXPECT_TRUE(set.contains(address(key)));
}

TEST(PointerSet, EmptySetAnswersNo) {
    sv::engine::PointerSet set;
    EXPECT_FALSE(set.contains(address(0x1000)));
    EXPECT_FALSE(set.erase(address(0x1000)));
    EXPECT_TRUE(set.insert(address(0x1000)));
    EXPECT_FALSE(set.insert(address(0x1000)));
    EXPECT_TRUE(set.erase(address(0x1000)));
    EXPECT_FALSE(set.contains(address(0x1000)));
}

}  // namespace
