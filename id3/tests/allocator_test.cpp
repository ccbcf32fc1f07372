// The library's allocator: pool slots for small blocks, the heap for the rest,
// the block header, and what a refused heap request does to frame data.
#include <gtest/gtest.h>

#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

// Heap allocation function that refuses every request by returning null.
void* refuse(size_t) {
    return nullptr;
}

// Installs refuse as the heap allocation function for the object's lifetime and puts back the
// previous one on destruction, so tests scope it in a block to let later allocations reach the
// heap again.
class RefusingHeap {
  public:
    RefusingHeap() : previous_(setHeapAllocForTesting(&refuse)) {}
    ~RefusingHeap() { setHeapAllocForTesting(previous_); }

  private:
    HeapAllocFn previous_;
};

// 104 bytes still fits a pool slot while 105 goes to the heap, so the pool limit lies between
// them; the tag keeps only its first 15 characters, heap blocks come back zero-filled, and a
// zero-byte request gives null.
TEST(Allocator, SmallBlocksTakePoolSlotsAndCarryTheirHeader) {
    Block small(allocateBlock(104, "a tag longer than fifteen"));
    Block large(allocateBlock(105, "large"));
    ASSERT_TRUE(small && large);
    EXPECT_TRUE(isPoolBlock(small.get()));
    EXPECT_FALSE(isPoolBlock(large.get()));
    EXPECT_EQ(blockSize(small.get()), 104u);
    EXPECT_EQ(blockSize(large.get()), 105u);
    EXPECT_EQ(blockTag(small.get()), "a tag longer th");
    for (size_t i = 0; i < 105; ++i) ASSERT_EQ(large[i], 0) << i;
    EXPECT_EQ(allocateBlock(0, "none"), nullptr);
}

// The loop stops at the first block that lands on the heap, at most kPoolSlots + 1 blocks in.
// Freeing the pool block just before it leaves one slot free, and the next small request takes
// that slot and comes back zeroed.
TEST(Allocator, FullPoolSendsSmallBlocksToTheHeapUntilASlotIsFree) {
    std::vector<Block> blocks;
    while (blocks.size() <= kPoolSlots) {
        blocks.emplace_back(allocateBlock(8, "fill"));
        if (!isPoolBlock(blocks.back().get())) break;
    }
    ASSERT_FALSE(isPoolBlock(blocks.back().get()));
    ASSERT_GE(blocks.size(), 2u);
    blocks[blocks.size() - 2].reset();
    Block again(allocateBlock(8, "again"));
    EXPECT_TRUE(isPoolBlock(again.get()));
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(again[i], 0);
}

// The pool does not go through the heap function: with the heap refused, a 200-byte request fails
// and is logged, yet a 20-byte block still gets a pool slot.
TEST(Allocator, RefusedHeapRequestIsReportedAndGivesNull) {
    DebugLines debug;
    RefusingHeap refusing;
    EXPECT_EQ(allocateBlock(200, "big"), nullptr);
    EXPECT_TRUE(debug.contains("malloc: std::bad_alloc [cannot allocate 200 bytes]"));
    EXPECT_TRUE(isPoolBlock(Block(allocateBlock(20, "small")).get()));
}

// The 300-byte image needs the heap, so while it is refused the field write is dropped whole; the
// same write afterwards appends the image to the frame's earlier data.
TEST(Allocator, RefusedHeapLeavesFrameDataUnchanged) {
    Tag tag;
    TID3v2Frame* picture = id3v2AddFrame(tag, "APIC");
    ASSERT_NE(picture, nullptr);
    const std::string before = frameData(picture);
    const std::string image(300, '\x42');
    {
        RefusingHeap refusing;
        DebugLines quiet;
        id3v2SetBinaryField(picture, "data", image.data(), int32_t(image.size()));
    }
    EXPECT_EQ(frameData(picture), before);
    id3v2SetBinaryField(picture, "data", image.data(), int32_t(image.size()));
    EXPECT_EQ(frameData(picture), before + image);
}

// Only the 500-byte PRIV frame needs the heap: the load still succeeds and keeps both titles, so
// index 1 is the second TIT2.
TEST(Allocator, RefusedHeapDropsOnlyTheLargeFramesOfALoad) {
    TempDir dir;
    const std::string path = dir.file("big.mp3");
    const std::string title = frame("TIT2", bytes({0}) + "Small");
    writeFile(path, tag(title + frame("PRIV", std::string(500, 'p')) + title) + fakeAudio(1));
    Tag loaded;
    {
        RefusingHeap refusing;
        DebugLines quiet;
        ASSERT_EQ(id3v2Load(loaded, path.c_str()), 0);
    }
    ASSERT_EQ(id3v2FrameCount(loaded), 2);
    EXPECT_EQ(stringField(id3v2GetFrame(loaded, 1), "content"), "Small");
}

}  // namespace
}  // namespace sv::id3::test
