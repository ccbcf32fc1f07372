#include "engine/runtime/heap_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

namespace {

using sv::engine::HeapCells;

uintptr_t take(size_t bytes, size_t zero = 16) {
    return reinterpret_cast<uintptr_t>(HeapCells::instance().take(bytes, zero));
}

TEST(HeapCells, CellsAreRecognisedByAddressAlone) {
    HeapCells& cells = HeapCells::instance();
    uintptr_t cell = take(40, 40);
    ASSERT_NE(cell, 0u);
    EXPECT_EQ(cell % 16, 0u);
    EXPECT_EQ(cells.cellBytes(cell), 64u);
    EXPECT_TRUE(cells.owns(cell));
    EXPECT_TRUE(cells.isUsed(cell));
    EXPECT_FALSE(cells.give(cell + 16));  // inside a cell, not its start
    EXPECT_TRUE(cells.give(cell));
    EXPECT_FALSE(cells.isUsed(cell));
    EXPECT_FALSE(cells.give(cell));  // a second free finds nothing to free

    int local = 0;
    EXPECT_FALSE(cells.owns(reinterpret_cast<uintptr_t>(&local)));
    EXPECT_FALSE(cells.give(reinterpret_cast<uintptr_t>(&local)));
}

TEST(HeapCells, SizesPickTheSmallestClassThatFits) {
    struct Case {
        size_t bytes, cell;
    };
    for (Case c : {Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{200, 256}, Case{4660, 8192},
                   Case{8192, 8192}}) {
        uintptr_t cell = take(c.bytes);
        ASSERT_NE(cell, 0u) << c.bytes;
        EXPECT_EQ(HeapCells::instance().cellBytes(cell), c.cell) << c.bytes;
        HeapCells::instance().give(cell);
    }
    EXPECT_EQ(take(8193), 0u);  // larger blocks go to the C heap
}

TEST(HeapCells, AFullClassSaysSoAndRecoversWhenACellIsFreed) {
    std::vector<uintptr_t> taken;
    for (uintptr_t cell; (cell = take(8000)) != 0;) taken.push_back(cell);
    EXPECT_EQ(taken.size(), (16u << 20) / 8192);
    EXPECT_EQ(std::set<uintptr_t>(taken.begin(), taken.end()).size(), taken.size());
    ASSERT_TRUE(HeapCells::instance().give(taken[7]));
    EXPECT_EQ(take(8000), taken[7]);
    for (uintptr_t cell : taken) HeapCells::instance().give(cell);
}

TEST(HeapCells, TakenCellsAreZeroedAsFarAsAsked) {
    auto* cell = static_cast<unsigned char*>(HeapCells::instance().take(100, 100));
    std::fill(cell, cell + 100, 0xEE);
    HeapCells::instance().give(reinterpret_cast<uintptr_t>(cell));
    auto* again = static_cast<unsigned char*>(HeapCells::instance().take(100, 100));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(again[i], 0) << i;
    HeapCells::instance().give(reinterpret_cast<uintptr_t>(again));
}

// Cells made on one side and given back on the other, first in first out
// (a message queue): freed words are used again, so the cells in use stay
// within a few words instead of sweeping the class's whole range.
TEST(HeapCells, AQueueOfCellsReusesItsFreedWords) {
    std::deque<uintptr_t> live;
    uintptr_t lowest = UINTPTR_MAX, highest = 0;
    for (int i = 0; i < 100'000; ++i) {
        const uintptr_t cell = take(40);
        ASSERT_NE(cell, 0u);
        lowest = std::min(lowest, cell);
        highest = std::max(highest, cell);
        live.push_back(cell);
        if (live.size() > 300) {
            ASSERT_TRUE(HeapCells::instance().give(live.front()));
            live.pop_front();
        }
    }
    for (uintptr_t cell : live) HeapCells::instance().give(cell);
    EXPECT_LT(highest - lowest, uintptr_t{64} * 64 * 16);  // 16 words of 64 cells
}

}  // namespace
