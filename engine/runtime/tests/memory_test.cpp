// Tests of the engine's memory manager: pool or heap by size, headers and tags,
// zero-fill, the resize rules, the statistics, invalid pointers reported and
// ignored, fatal exits for impossible sizes, and the pool under many threads.
// The counters are process-wide, so every test compares differences.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/debug_output.h"
#include "tests/support/debug_capture.h"

namespace sv {
namespace {

// The debug lines these tests provoke stay out of the user's log.
[[maybe_unused]] const bool debugLogOff = (setDebugLogPath(""), true);

// Largest size the pool serves: 104 lands in a pool slot and 105 on the heap, as the first test's
// cases show.
constexpr int32_t kPoolPayload = 104;
// Number of pool slots. Once all are taken, even small requests go to the heap.
constexpr int kPoolSlots = 128;

// Mirror of the 24-byte header that sits just before each block's payload. The tag holds at most
// 15 bytes plus a terminator, slot is -1 for heap blocks, and size is the caller's size.
struct Header {
    char tag[16];
    int32_t slot;
    int32_t size;
};

// Copies the header out with memcpy, so no alignment or aliasing assumption is made about the
// bytes before the payload.
Header headerOf(const void* block) {
    Header header;
    std::memcpy(&header, static_cast<const char*>(block) - sizeof header, sizeof header);
    return header;
}

bool isPoolBlock(const void* block) {
    return headerOf(block).slot >= 0;
}

// Indices into the array from debugGetMallocStat, in the order it fills it. kBytesCopied grows
// only through _memcpy.
enum Stat {
    kHeapAllocated,
    kHeapFreed,
    kHeapInUse,
    kBytesCopied,
    kHeapPeak,
    kPoolAllocated,
    kPoolFreed,
    kPoolInUse,
    kPoolPeak,
    kPoolBlocksAllocated,
    kPoolBlocksFreed,
    kPoolBlocksInUse,
    kPoolBlocksPeak,
};

using Stats = std::array<int32_t, SV_MEM_STAT_COUNT>;

// A copy, so later allocations do not change an earlier snapshot.
Stats readStats() {
    Stats stats;
    std::memcpy(stats.data(), debugGetMallocStat(), sizeof stats);
    return stats;
}

// How the counters moved since construction. Peaks are left out of delta():
// they depend on what ran before; tests of peaks read them directly.
class StatChange {
  public:
    // Subtracts through uint32_t so a counter that wrapped still gives the right signed change.
    // For example, 0x7FFFFFFF before and INT32_MIN after gives 1.
    int32_t operator[](int stat) const {
        return static_cast<int32_t>(static_cast<uint32_t>(readStats()[stat]) -
                                    static_cast<uint32_t>(before_[stat]));
    }
    // Peak counters stay zero in the result, so expected values built with statsWith never list
    // them.
    Stats delta() const {
        Stats change{};
        for (int stat = 0; stat < SV_MEM_STAT_COUNT; ++stat)
            if (stat != kHeapPeak && stat != kPoolPeak && stat != kPoolBlocksPeak)
                change[stat] = (*this)[stat];
        return change;
    }
    const Stats& before() const { return before_; }

  private:
    // The snapshot is taken at construction, so a StatChange must be declared right before the
    // calls it measures.
    Stats before_ = readStats();
};

// Counters not listed are expected to stay unchanged, that is, zero in the delta.
Stats statsWith(std::initializer_list<std::pair<Stat, int32_t>> changes) {
    Stats stats{};
    for (auto [stat, amount] : changes) stats[stat] = amount;
    return stats;
}

// Blocks go back through _mfree so the engine's counters balance; std::free would bypass them.
struct FreeBlock {
    void operator()(void* block) const { _mfree(block); }
};
using Block = std::unique_ptr<void, FreeBlock>;

unsigned char* bytes(void* block) {
    return static_cast<unsigned char*>(block);
}

// The byte at i is seed + i mod 256, so a shifted copy or an overwrite by another writer fails
// hasPattern.
void fillPattern(void* block, int32_t size, unsigned char seed) {
    for (int32_t i = 0; i < size; ++i) bytes(block)[i] = static_cast<unsigned char>(seed + i);
}

bool hasPattern(void* block, int32_t size, unsigned char seed) {
    for (int32_t i = 0; i < size; ++i)
        if (bytes(block)[i] != static_cast<unsigned char>(seed + i)) return false;
    return true;
}

// Covers the half-open range [from, to). When from >= to, it is true with nothing checked, which
// the shrinking resize cases rely on.
bool isZero(void* block, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i)
        if (bytes(block)[i] != 0) return false;
    return true;
}

// Sizes 1 and 104 go to the pool, 105 and 4096 to the heap. The counters record the caller's size,
// not header or slot size, and pool blocks also move the block counts.
TEST(Memory, SizeChoosesPoolOrHeapAndCountsCallerSizes) {
    struct Case {
        int32_t size;
        bool pool;
    };
    const std::vector<Case> cases = {{1, true}, {104, true}, {105, false}, {4096, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        StatChange allocated;
        void* block = mallocex(c.size, "sized");
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        EXPECT_EQ(isPoolBlock(block), c.pool);
        EXPECT_EQ(headerOf(block).size, c.size);
        EXPECT_EQ(_mgetsize(block), c.size);
        EXPECT_TRUE(isZero(block, 0, c.size));
        fillPattern(block, c.size, 1);  // the whole block is writable
        EXPECT_EQ(allocated.delta(),
                  c.pool ? statsWith({{kPoolAllocated, c.size},
                                      {kPoolInUse, c.size},
                                      {kPoolBlocksAllocated, 1},
                                      {kPoolBlocksInUse, 1}})
                         : statsWith({{kHeapAllocated, c.size}, {kHeapInUse, c.size}}));

        StatChange freed;
        _mfree(block);
        EXPECT_EQ(freed.delta(), c.pool ? statsWith({{kPoolFreed, c.size},
                                                     {kPoolInUse, -c.size},
                                                     {kPoolBlocksFreed, 1},
                                                     {kPoolBlocksInUse, -1}})
                                        : statsWith({{kHeapFreed, c.size}, {kHeapInUse, -c.size}}));
    }

    // A zero size returns null and moves no counter.
    StatChange none;
    EXPECT_EQ(mallocex(0, "empty"), nullptr);
    EXPECT_EQ(_malloc(0), nullptr);
    EXPECT_EQ(none.delta(), Stats{});
}

TEST(Memory, PoolHandsOutLowestFreeSlotZeroedAndOverflowsToHeap) {
    // Earlier tests may leave pool blocks alive, so only the remaining kPoolSlots - inUse slots
    // are filled.
    const int32_t inUse = readStats()[kPoolBlocksInUse];
    std::vector<Block> blocks;
    for (int32_t i = inUse; i < kPoolSlots; ++i) {
        blocks.emplace_back(mallocex(8, "fill"));
        ASSERT_TRUE(isPoolBlock(blocks.back().get())) << "block " << i;
    }
    Block overflow(mallocex(8, "overflow"));
    EXPECT_FALSE(isPoolBlock(overflow.get()));
    // A heap block is marked by slot -1.
    EXPECT_EQ(headerOf(overflow.get()).slot, -1);

    ASSERT_GE(blocks.size(), 20u);
    void* lower = blocks[5].get();
    void* higher = blocks[15].get();
    // Dirties the slot before it is freed, so the zero check on reuse means something.
    fillPattern(lower, 8, 0xA0);
    // Slot 15 is freed before slot 5. Getting slot 5 back first shows the pool hands out the
    // lowest free slot, not the last one freed.
    blocks[15].reset();
    blocks[5].reset();

    // 90 bytes still fits a slot, so it takes the lowest free slot and must come back zeroed.
    Block reused(mallocex(90, "reused"));
    EXPECT_EQ(reused.get(), lower);
    EXPECT_TRUE(isZero(reused.get(), 0, 90));
    Block next(mallocex(10, "next"));
    EXPECT_EQ(next.get(), higher);
}

// Tags are cut to 15 bytes without splitting a UTF-8 character. "abcdefghijklmn" plus the two-byte
// é is 16 bytes; a cut at 15 would keep the lone lead byte 0xC3, so the cut falls back to 14. A
// null tag stores as empty. Both a pool size (16) and a heap size (400) are tried.
TEST(Memory, TagIsCutToFifteenBytesOnACharacterBoundary) {
    struct Case {
        const char* tag;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"playlist", "playlist"},
        {"abcdefghijklmnopqrst", "abcdefghijklmno"},
        {"abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmn\xC3\xA9", "abcdefghijklmn"},  // é would straddle the cut
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        for (int32_t size : {16, 400}) {
            SCOPED_TRACE(std::string(c.tag ? c.tag : "(null)") + " size " + std::to_string(size));
            Block block(mallocex(size, c.tag));
            const Header header = headerOf(block.get());
            EXPECT_EQ(std::string(header.tag, strnlen(header.tag, sizeof header.tag)), c.stored);
            EXPECT_EQ(header.tag[15], '\0');
        }
    }
}

// Each case resizes a block tagged "old". A null or empty new tag keeps "old", while any other tag
// replaces it. A pool block stays in its slot while the new size fits, so only byte counts move.
// Growing past the slot moves the block to the heap and frees the slot. A heap block that shrinks
// stays on the heap.
TEST(Memory, ResizeFollowsTheBlocksKind) {
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        const char* tag;
        bool pool;
        bool sameAddress;
        const char* storedTag;
        Stats change;
    };
    const std::vector<Case> cases = {
        {"pool grows in its slot", 50, 104, "", true, true, "old",
         statsWith({{kPoolAllocated, 104}, {kPoolFreed, 50}, {kPoolInUse, 54}})},
        {"pool shrinks in its slot", 100, 10, "new", true, true, "new",
         statsWith({{kPoolAllocated, 10}, {kPoolFreed, 100}, {kPoolInUse, -90}})},
        {"pool moves to the heap", 100, 200, nullptr, false, false, "old",
         statsWith({{kPoolFreed, 100},
                    {kPoolInUse, -100},
                    {kPoolBlocksFreed, 1},
                    {kPoolBlocksInUse, -1},
                    {kHeapAllocated, 200},
                    {kHeapInUse, 200}})},
        {"heap grows", 300, 5000, "grown", false, false, "grown",
         statsWith({{kHeapAllocated, 5000}, {kHeapFreed, 300}, {kHeapInUse, 4700}})},
        {"heap shrinks and stays on the heap", 5000, 50, "", false, false, "old",
         statsWith({{kHeapAllocated, 50}, {kHeapFreed, 5000}, {kHeapInUse, -4950}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Allocated before the StatChange, so only the resize is counted.
        void* block = mallocex(c.from, "old");
        fillPattern(block, c.from, 7);
        StatChange change;
        Block resized(mreallocex(block, c.to, c.tag));
        ASSERT_NE(resized.get(), nullptr);
        EXPECT_EQ(change.delta(), c.change);
        EXPECT_EQ(isPoolBlock(resized.get()), c.pool);
        // Heap resizes may or may not move, so only the pool cases check the address.
        if (c.sameAddress) {
            EXPECT_EQ(resized.get(), block);
        }
        EXPECT_EQ(_mgetsize(resized.get()), c.to);
        EXPECT_STREQ(headerOf(resized.get()).tag, c.storedTag);
        // Content survives up to the smaller size. Bytes past the old size are zero; for a shrink
        // that range is empty.
        EXPECT_TRUE(hasPattern(resized.get(), std::min(c.from, c.to), 7));
        EXPECT_TRUE(isZero(resized.get(), c.from, c.to));
    }
}

// Shrinks a dirtied block and grows it again. The bytes between the shrunk and grown sizes held
// 0xAB before, yet must read zero, so growth clears them rather than exposing old content. The
// block 60 -> 10 -> 100 stays in its pool slot; 3000 -> 20 -> 4000 stays on the heap.
TEST(Memory, BytesUncoveredByGrowthAreZero) {
    struct Case {
        int32_t size;
        int32_t shrunk;
        int32_t grown;
    };
    for (const Case& c : std::vector<Case>{{60, 10, 100}, {3000, 20, 4000}}) {
        SCOPED_TRACE(c.size);
        void* block = mallocex(c.size, "dirty");
        std::memset(block, 0xAB, c.size);
        block = mreallocex(block, c.shrunk, nullptr);
        Block grown(mreallocex(block, c.grown, nullptr));
        // The last byte kept through the shrink still holds the old value.
        EXPECT_EQ(bytes(grown.get())[c.shrunk - 1], 0xAB);
        EXPECT_TRUE(isZero(grown.get(), c.shrunk, c.grown));
    }
}

// A null block makes resize act as an allocation with the new tag and zeroed bytes. A zero size
// frees and returns null without a debug line, unlike invalid pointers. The counters net out:
// allocated equals freed for both kinds.
TEST(Memory, ResizeOfNullAllocatesAndResizeToZeroFrees) {
    StatChange change;
    void* block = mreallocex(nullptr, 20, "fresh");
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(headerOf(block).tag, "fresh");
    EXPECT_TRUE(isZero(block, 0, 20));
    void* heapBlock = _mrealloc(nullptr, 700);
    ASSERT_NE(heapBlock, nullptr);

    test::DebugCapture capture;
    EXPECT_EQ(mreallocex(block, 0, "gone"), nullptr);
    EXPECT_EQ(_mrealloc(heapBlock, 0), nullptr);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(change.delta(), statsWith({{kPoolAllocated, 20},
                                         {kPoolFreed, 20},
                                         {kPoolBlocksAllocated, 1},
                                         {kPoolBlocksFreed, 1},
                                         {kHeapAllocated, 700},
                                         {kHeapFreed, 700}}));
}

TEST(Memory, PeaksFollowTheHighestInUseFigure) {
    const Stats start = readStats();
    // Chosen so that in-use plus size lands 1000 above the current peak, which forces the peak to
    // rise to exactly start[kHeapInUse] + size.
    const int32_t size = start[kHeapPeak] - start[kHeapInUse] + 1000;
    Block heapBlock(mallocex(size, "peak"));
    EXPECT_EQ(readStats()[kHeapPeak], start[kHeapInUse] + size);
    heapBlock.reset();
    Block below(mallocex(500, "below"));
    // Freeing and allocating a smaller block never lowers the peak.
    EXPECT_EQ(readStats()[kHeapPeak], start[kHeapInUse] + size);

    const Stats before = readStats();
    Block poolBlock(mallocex(40, "peak"));
    const Stats after = readStats();
    // The pool peak may already exceed the new in-use figure, hence the max.
    EXPECT_EQ(after[kPoolPeak], std::max(before[kPoolPeak], before[kPoolInUse] + 40));
    EXPECT_EQ(after[kPoolBlocksPeak],
              std::max(before[kPoolBlocksPeak], before[kPoolBlocksInUse] + 1));
    poolBlock.reset();
    EXPECT_EQ(readStats()[kPoolPeak], after[kPoolPeak]);
    EXPECT_EQ(readStats()[kPoolBlocksPeak], after[kPoolBlocksPeak]);
}

TEST(Memory, CopiesTextAndBytesIntoNewBlocks) {
    Block text(strallocex("hello", "text"));
    EXPECT_STREQ(static_cast<char*>(text.get()), "hello");
    // "hello" takes 6 bytes with its terminator.
    EXPECT_EQ(_mgetsize(text.get()), 6);  // the terminator too
    EXPECT_STREQ(headerOf(text.get()).tag, "text");

    const std::string longText(300, 'x');
    // 300 characters exceed the pool payload, so the copy lands on the heap.
    Block heapText(_stralloc(longText.c_str()));
    EXPECT_EQ(static_cast<char*>(heapText.get()), longText);
    EXPECT_FALSE(isPoolBlock(heapText.get()));

    const unsigned char source[5] = {1, 2, 3, 4, 5};
    Block copy(varallocex(source, 5, "bytes"));
    EXPECT_EQ(std::memcmp(copy.get(), source, 5), 0);
    EXPECT_EQ(_mgetsize(copy.get()), 5);
    // A null source gives a zeroed block of the requested length.
    Block blank(_varalloc(nullptr, 8));
    EXPECT_TRUE(isZero(blank.get(), 0, 8));

    StatChange none;
    // A null string or zero length allocates nothing, returns null and moves no counter.
    EXPECT_EQ(strallocex(nullptr, "text"), nullptr);
    EXPECT_EQ(varallocex(source, 0, "bytes"), nullptr);
    EXPECT_EQ(none.delta(), Stats{});
}

TEST(Memory, MemcpyCopiesOverlappingRangesAndCountsPositiveLengths) {
    struct Case {
        int32_t length;
        const char* result;
    };
    // Copying 4 bytes from "abcdefgh" to offset 2 gives "ab" + "abcd" + "gh" = "ababcdgh", as if
    // through a temporary, so overlap does not smear. Zero and negative lengths copy nothing and
    // add nothing to kBytesCopied.
    for (const Case& c : std::vector<Case>{{4, "ababcdgh"}, {0, "abcdefgh"}, {-3, "abcdefgh"}}) {
        SCOPED_TRACE(c.length);
        char buffer[] = "abcdefgh";
        StatChange change;
        _memcpy(buffer + 2, buffer, c.length);
        EXPECT_STREQ(buffer, c.result);
        EXPECT_EQ(change.delta(), statsWith({{kBytesCopied, std::max(c.length, 0)}}));
    }
}

TEST(Memory, SmallQueries) {
    // Null to _mgetsize and _mfree is quietly accepted, while debugPrintMemMap writes exactly one
    // line.
    test::DebugCapture capture;
    EXPECT_EQ(_mdidalloc(), 1);
    EXPECT_EQ(_mgetsize(nullptr), 0);
    _mfree(nullptr);
    EXPECT_TRUE(capture.lines().empty());
    debugPrintMemMap();
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Memory map disabled"});
}

// Live blocks that an invalid pointer must leave alone.
class InvalidPointer : public ::testing::Test {
  protected:
    // Run after every invalid call: content, size and tag of both live blocks must be untouched.
    void expectLiveBlocksUnharmed() {
        EXPECT_TRUE(hasPattern(poolBlock_.get(), 64, 11));
        EXPECT_TRUE(hasPattern(heapBlock_.get(), 1000, 22));
        EXPECT_EQ(_mgetsize(poolBlock_.get()), 64);
        EXPECT_EQ(_mgetsize(heapBlock_.get()), 1000);
        EXPECT_STREQ(headerOf(poolBlock_.get()).tag, "live pool");
        EXPECT_STREQ(headerOf(heapBlock_.get()).tag, "live heap");
    }

    // Members are built before SetUp fills them, and each Block frees its block when the fixture
    // is destroyed.
    Block poolBlock_{mallocex(64, "live pool")};
    Block heapBlock_{mallocex(1000, "live heap")};

    void SetUp() override {
        fillPattern(poolBlock_.get(), 64, 11);
        fillPattern(heapBlock_.get(), 1000, 22);
    }
};

std::string invalidPointerLine(const char* operation, const void* pointer) {
    // The expected debug line must match the engine's format, including how %p prints the pointer.
    return formatText("%s: EInvalidPointer [invalid pointer %p]", operation, pointer);
}

// Each kind of bad pointer goes through mfree, mgetsize and three mreallocs. Every call must log
// exactly one line, return null or 0, leave every counter alone and spare the live blocks.
TEST_F(InvalidPointer, IsReportedAndIgnored) {
    // Keeps the blocks behind interior pointers alive, so those pointers point into live memory.
    // They are checked afterwards for unchanged size and zero content.
    std::vector<Block> owners;
    std::unique_ptr<void, decltype(&std::free)> foreign(std::malloc(128), &std::free);
    char onStack[64] = {};

    struct Case {
        const char* name;
        std::function<void*()> make;
    };
    const std::vector<Case> cases = {
        {"pool block freed twice",
         [] {
             void* block = mallocex(16, "stale");
             _mfree(block);
             return block;
         }},
        {"heap block freed twice",
         [] {
             void* block = mallocex(2000, "stale");
             _mfree(block);
             return block;
         }},
        {"middle of a pool block",
         [&] { return bytes(owners.emplace_back(mallocex(64, "owner")).get()) + 8; }},
        {"header of a pool block",
         [&] { return bytes(owners.emplace_back(mallocex(64, "owner")).get()) - 24; }},
        {"middle of a heap block",
         [&] { return bytes(owners.emplace_back(mallocex(900, "owner")).get()) + 16; }},
        {"stack address", [&] { return static_cast<void*>(onStack + 32); }},
        {"malloc'ed address", [&] { return foreign.get(); }},
        {"malloc'ed block with a forged header",
         [&] {
             // Claims to be a live pool block in slot 0, and then a heap block.
             const Header forged = {"forged", 0, 50};
             // The header goes at offset 8, so its 24 bytes end at offset 32, where the payload
             // pointer would be.
             std::memcpy(bytes(foreign.get()) + 8, &forged, sizeof forged);
             return static_cast<void*>(bytes(foreign.get()) + 32);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* pointer = c.make();
        test::DebugCapture capture;
        StatChange change;

        _mfree(pointer);
        EXPECT_EQ(_mgetsize(pointer), 0);
        EXPECT_EQ(mreallocex(pointer, 10, "x"), nullptr);
        // One size that fits a pool slot and one that does not, so both resize paths see the bad
        // pointer.
        EXPECT_EQ(mreallocex(pointer, 300, "x"), nullptr);
        EXPECT_EQ(_mrealloc(pointer, 0), nullptr);

        EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                       invalidPointerLine("mfree", pointer),
                                       invalidPointerLine("mgetsize", pointer),
                                       invalidPointerLine("mrealloc", pointer),
                                       invalidPointerLine("mrealloc", pointer),
                                       invalidPointerLine("mrealloc", pointer),
                                   }));
        EXPECT_EQ(change.delta(), Stats{});
        expectLiveBlocksUnharmed();
    }
    // The three interior-pointer cases, in order, allocate 64, 64 and 900 bytes.
    const std::vector<int32_t> ownerSizes = {64, 64, 900};
    ASSERT_EQ(owners.size(), ownerSizes.size());
    for (size_t i = 0; i < owners.size(); ++i) {
        EXPECT_EQ(_mgetsize(owners[i].get()), ownerSizes[i]);
        EXPECT_TRUE(isZero(owners[i].get(), 0, ownerSizes[i]));
    }
}

// Sizes that cannot be allocated end the process with a message. The threadsafe style re-executes
// the test binary for each death, which suits a process with threads. The reported sz is the
// request plus 32: -1 gives 31, INT32_MAX gives 2147483679, and INT32_MAX - 31 gives 2147483648,
// past int32. A resize to -8 gives 24. New allocations report src=0; resizes report the old
// block's address.
TEST(MemoryDeathTest, ImpossibleSizesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"negative", [] { mallocex(-1, "neg"); },
         "Memory alloc error \\(HeapAlloc src=0 sz=31 err=12\\)"},
        {"most negative", [] { _malloc(INT32_MIN); }, "Memory alloc error \\(HeapAlloc src=0 sz="},
        {"largest", [] { mallocex(INT32_MAX, "big"); },
         "Memory alloc error \\(HeapAlloc src=0 sz=2147483679 err=12\\)"},
        {"overflows with the header", [] { mallocex(INT32_MAX - 31, "big"); },
         "Memory alloc error \\(HeapAlloc src=0 sz=2147483648 err=12\\)"},
        {"negative copy", [] { varallocex("abc", -4, "neg"); }, "Memory alloc error \\(HeapAlloc"},
        {"negative resize of a pool block", [] { mreallocex(mallocex(8, "small"), -8, "neg"); },
         "Memory alloc error \\(HeapReAlloc src=0x[0-9a-f]+ sz=24 err=12\\)"},
        {"oversized resize of a heap block",
         [] { mreallocex(mallocex(500, "big"), INT32_MAX, nullptr); },
         "Memory alloc error \\(HeapReAlloc src=0x[0-9a-f]+ sz=2147483679"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.call(), c.text);
    }
}

TEST(Memory, ThreadsNeverShareASlotAndCountersBalance) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 1000;
    // Sizes run from 8 to 104 in steps of 8 (i % 13), so every request fits the pool, and 8
    // threads x 24 held blocks is 192, more than the 128 slots.
    constexpr int kHeld = 24;  // 8 x 24 > 128: some blocks overflow to the heap
    // One flag per slot: exchange finding 1 means two live blocks share a slot.
    std::array<std::atomic<int>, kPoolSlots> owners{};
    std::atomic<int> sharedSlots = 0;
    std::atomic<int> damagedBlocks = 0;
    std::atomic<int64_t> poolBlocks = 0;
    std::atomic<int64_t> heapBytes = 0;

    StatChange change;
    std::latch start(kThreads);  // all threads contend from the first round
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            std::array<void*, kHeld> held;
            for (int round = 0; round < kRounds; ++round) {
                // The seed differs per thread and round, so a block also written by another thread
                // fails hasPattern.
                const auto seed = static_cast<unsigned char>(t * 31 + round);
                for (int i = 0; i < kHeld; ++i) {
                    const int32_t size = 8 + (i % 13) * 8;
                    held[i] = mallocex(size, "thread");
                    const int32_t slot = headerOf(held[i]).slot;
                    if (slot >= 0) {
                        if (owners[slot].exchange(1) != 0) ++sharedSlots;
                        ++poolBlocks;
                    } else {
                        heapBytes += size;
                    }
                    fillPattern(held[i], size, seed);
                }
                for (int i = 0; i < kHeld; ++i) {
                    const int32_t size = 8 + (i % 13) * 8;
                    if (!hasPattern(held[i], size, seed)) ++damagedBlocks;
                    const int32_t slot = headerOf(held[i]).slot;
                    // The flag is cleared before _mfree. Freeing first would let another thread
                    // take the slot and find the flag still set, counting sharing that never
                    // happened.
                    if (slot >= 0) owners[slot].store(0);
                    _mfree(held[i]);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(sharedSlots, 0);
    EXPECT_EQ(damagedBlocks, 0);
    // The pool and heap counters must match the tallies kept by the threads themselves, and every
    // in-use figure must return to where it started.
    EXPECT_EQ(change[kPoolBlocksAllocated], poolBlocks);
    EXPECT_EQ(change[kPoolBlocksFreed], poolBlocks);
    EXPECT_EQ(change[kHeapAllocated], heapBytes);
    EXPECT_EQ(change[kHeapInUse], 0);
    EXPECT_EQ(change[kPoolInUse], 0);
    EXPECT_EQ(change[kPoolBlocksInUse], 0);
}

}  // namespace
}  // namespace sv
