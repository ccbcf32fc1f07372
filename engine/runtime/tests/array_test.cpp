// Tests of the exported array: growth and shrink boundaries, insert and
// delete, the range message (groups of n ≤ 0 included), reorder, copy, items
// taken from the array itself, and the serialised form through real files and
// pipes, damaged streams included.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/container_core.h"
#include "platform/debug_output.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace sv {
namespace {

// Calls setDebugLogPath with an empty path once, during static initialisation and before any test
// runs; the comma expression yields true only so the call has a constant to initialise.
[[maybe_unused]] const bool debugLogOff = (setDebugLogPath(""), true);

// Deleter for the Array alias: every array a test makes goes back through aFree when its owner
// leaves scope, also when an ASSERT returns from the test early.
struct FreeArray {
    void operator()(hArray array) const { aFree(array); }
};
using Array = std::unique_ptr<SvArray, FreeArray>;

// Builds an array of 4-byte items by adding each value in order, so its block grows exactly as it
// would under any other run of aAdd calls.
Array intArray(const std::vector<int32_t>& values) {
    Array array(aAlloc(sizeof(int32_t)));
    for (int32_t value : values) aAdd(array.get(), &value);
    return array;
}

// Reads the items back as one copy of aCount times 4 bytes starting at item 0, which relies on all
// items lying next to each other in one block; an empty array skips aGet because it has no item 0.
std::vector<int32_t> values(hArray array) {
    std::vector<int32_t> result(static_cast<size_t>(aCount(array)));
    if (!result.empty()) std::memcpy(result.data(), aGet(array, 0), result.size() * 4);
    return result;
}

// Consecutive values starting at `from`, for example iota(5, 10) gives 10, 11, 12, 13, 14.
std::vector<int32_t> iota(int32_t count, int32_t from = 0) {
    std::vector<int32_t> result(static_cast<size_t>(count));
    std::iota(result.begin(), result.end(), from);
    return result;
}

// The four bytes of value as they lie in memory, the layout the stream tests compare against and
// build damaged streams from.
std::string le32(int32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// An open descriptor reading `bytes` from a file in `dir`.
int readerOf(const test::TempDir& dir, const std::string& bytes) {
    // Each call overwrites the same file in dir, so one TempDir serves a whole loop of cases; the
    // caller closes the returned descriptor.
    const std::string path = dir.file("stream");
    test::writeFile(path, bytes);
    return ::open(path.c_str(), O_RDONLY);
}

// Entry 3 of the allocator statistics, taken as an unsigned 32-bit value; the tests use only the
// difference of two readings taken around one call.
int64_t bytesCopied() {
    return static_cast<uint32_t>(debugGetMallocStat()[3]);
}

// The block grows in steps of 20480 bytes, to the smallest multiple that holds one more item: 5120
// ints fill one step exactly, so the 5121st needs 20484 bytes and gets 40960; one 50000-byte item
// needs three steps (61440), and two need 100000 bytes and get five steps (102400). A new array
// already holds one step.
TEST(Array, GrowsInWholeStepsBeforeAnAdd) {
    struct Case {
        int32_t itemSize;
        int32_t adds;
        int32_t capacity;
    };
    const std::vector<Case> cases{
        {4, 0, 20480},     {4, 5120, 20480},  {4, 5121, 40960},   {20480, 1, 20480},
        {20481, 1, 40960}, {50000, 1, 61440}, {50000, 2, 102400},
    };
    for (const Case& c : cases) {
        Array array(aAlloc(c.itemSize));
        const std::vector<std::byte> item(static_cast<size_t>(c.itemSize), std::byte{7});
        // aAdd returns the index of the new item, which is the number of items added before it.
        for (int32_t i = 0; i < c.adds; ++i) EXPECT_EQ(aAdd(array.get(), item.data()), i);
        EXPECT_EQ(array->capacityBytes, c.capacity) << c.itemSize << " x " << c.adds;
        EXPECT_EQ(aCount(array.get()), c.adds);
    }
}

// The block shrinks by whole steps while at least 20480 bytes of it are unused: deleting 1759 ints
// leaves 40964 bytes used and 20476 unused, so nothing changes, while deleting 1760 leaves 40960
// used and frees exactly one step. Deleting every item releases the block.
TEST(Array, ShrinksWhileAWholeStepIsUnused) {
    struct Case {
        const char* what;
        int32_t first;
        int32_t n;
        int32_t capacity;
    };
    // 12000 ints take 48000 bytes of a 61440-byte block.
    const std::vector<Case> cases{
        {"one item", 0, 1, 61440},
        {"20476 bytes unused", 0, 1759, 61440},
        {"exactly one step unused", 0, 1760, 40960},
        {"a group in the middle", 5000, 1760, 40960},
        {"one item left", 0, 11999, 20480},
        {"all", 0, 12000, 0},
    };
    for (const Case& c : cases) {
        Array array = intArray(iota(12000));
        // Precondition of every case: 48000 bytes need three 20480-byte steps.
        ASSERT_EQ(array->capacityBytes, 61440);
        aDelGroup(array.get(), c.first, c.n);
        EXPECT_EQ(array->capacityBytes, c.capacity) << c.what;
        std::vector<int32_t> expected = iota(12000);
        // The items after the group move down over it and keep their order.
        expected.erase(expected.begin() + c.first, expected.begin() + c.first + c.n);
        EXPECT_EQ(values(array.get()), expected) << c.what;
    }
}

// An index from 0 to the count inserts before that position, the count itself appending; a
// negative index or one past the count also appends instead of failing.
TEST(Array, InsertsBeforeAnIndexOrAppendsOutsideTheItems) {
    struct Case {
        int32_t index;
        std::vector<int32_t> expected;
    };
    const std::vector<Case> cases{
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}},  {2, {1, 2, 9, 3}},
        {3, {1, 2, 3, 9}}, {-1, {1, 2, 3, 9}}, {100, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        Array array = intArray({1, 2, 3});
        const int32_t nine = 9;
        aInsert(array.get(), c.index, &nine);
        EXPECT_EQ(values(array.get()), c.expected) << c.index;
    }
}

TEST(Array, InsertGrowsAtTheStepBoundary) {
    // 5120 ints fill exactly one step, so inserting one more grows the block to two steps and
    // shifts every item up by one.
    Array array = intArray(iota(5120));
    const int32_t value = -5;
    aInsert(array.get(), 0, &value);
    EXPECT_EQ(array->capacityBytes, 40960);
    std::vector<int32_t> expected = iota(5120);
    expected.insert(expected.begin(), -5);
    EXPECT_EQ(values(array.get()), expected);
}

// Under the address sanitizer a use of the old block shows as a fault.
TEST(Array, TakesItemsFromItselfWhileTheBlockMoves) {
    Array array = intArray(iota(5120, 100));
    aAdd(array.get(), aGet(array.get(), 3));  // the block grows here
    // Item 3 holds 103, so the new item must be copied from the source before the old block is
    // released.
    EXPECT_EQ(*static_cast<int32_t*>(aGet(array.get(), 5120)), 103);
    aInsert(array.get(), 0, aGet(array.get(), 1));  // the item itself shifts up
    // Item 1 held 101 and moves to index 2 when the items shift up, yet the inserted item 0 must
    // also be 101, so the value is taken before the shift changes what the pointer sees.
    EXPECT_EQ(values(array.get())[0], 101);
    EXPECT_EQ(values(array.get())[2], 101);
}

// aRealloc sizes the block to exactly n items and makes n the item count.
TEST(Array, ReallocSizesExactlyAndZeroFills) {
    Array array = intArray({1, 2, 3, 4});
    aDelGroup(array.get(), 1, 3);  // 2, 3, 4 stay behind the end
    // The four used bytes become three items: the two new ones read as zero, not as the stale 2
    // and 3 still lying behind the old end.
    aRealloc(array.get(), 3);
    EXPECT_EQ(array->capacityBytes, 12);
    EXPECT_EQ(values(array.get()), (std::vector<int32_t>{1, 0, 0}));

    // With zero items the block is released, and the next add starts again from one 20480-byte
    // step and index 0.
    aRealloc(array.get(), 0);
    EXPECT_EQ(array->data, nullptr);
    EXPECT_EQ(array->capacityBytes, 0);
    const int32_t five = 5;
    EXPECT_EQ(aAdd(array.get(), &five), 0);
    EXPECT_EQ(array->capacityBytes, 20480);
}

// aClear releases the block and empties the array but keeps the 4-byte item size, so the array can
// be filled again without a new aAlloc.
TEST(Array, ClearKeepsTheItemSize) {
    Array array = intArray({1, 2});
    aClear(array.get());
    EXPECT_EQ(array->data, nullptr);
    EXPECT_EQ(array->usedBytes, 0);
    EXPECT_EQ(array->capacityBytes, 0);
    EXPECT_EQ(array->itemSize, 4);
    const int32_t seven = 7;
    aAdd(array.get(), &seven);
    EXPECT_EQ(values(array.get()), std::vector<int32_t>{7});
}

// aDelGroup checks the group's first index against 0..count-1, then its last index, first + n - 1,
// against first..count-1, and reports the first one that fails under the name aDelete. An empty
// array has the range 0..-1, so every index fails. The reported last index stays inside int32: 2 +
// INT32_MAX reports 2147483647 and 0 + INT32_MIN - 1 reports -2147483648.
TEST(Array, BadDeleteRangesAreReportedAndChangeNothing) {
    struct Case {
        int32_t count;
        int32_t first;
        int32_t n;
        std::string message;
    };
    const std::vector<Case> cases{
        {5, 5, 1, "aDelete: index 5 not in valid range 0..4"},
        {0, 0, 1, "aDelete: index 0 not in valid range 0..-1"},
        {5, -1, 1, "aDelete: index -1 not in valid range 0..4"},
        {5, 3, 3, "aDelete: index 5 not in valid range 0..4"},
        {5, 2, INT32_MAX, "aDelete: index 2147483647 not in valid range 0..4"},
        // A group of no items or fewer: its last index lies before its first.
        {5, 2, 0, "aDelete: index 1 not in valid range 2..4"},
        {5, 4, -3, "aDelete: index 0 not in valid range 4..4"},
        {5, 0, INT32_MIN, "aDelete: index -2147483648 not in valid range 0..4"},
    };
    for (const Case& c : cases) {
        Array array = intArray(iota(c.count));
        const int32_t capacity = array->capacityBytes;
        // Collects the debug lines written while it lives, so each case sees only the messages of
        // its own call.
        test::DebugCapture capture;
        aDelGroup(array.get(), c.first, c.n);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.message}) << c.first << ", " << c.n;
        // A reported range leaves both the items and the block size as they were.
        EXPECT_EQ(values(array.get()), iota(c.count));
        EXPECT_EQ(array->capacityBytes, capacity);
    }
}

TEST(Array, DeleteChecksItsIndex) {
    Array array = intArray({1, 2, 3});
    {
        test::DebugCapture capture;
        // Index 3 equals the count, one past the last item, so it is reported against the range
        // 0..2.
        aDelete(array.get(), 3);
        EXPECT_EQ(capture.lines(),
                  std::vector<std::string>{"aDelete: index 3 not in valid range 0..2"});
    }
    // A valid index removes one item and the later items move down.
    aDelete(array.get(), 1);
    EXPECT_EQ(values(array.get()), (std::vector<int32_t>{1, 3}));
}

// order holds, for each position from first to last, the old index of the item that goes there;
// the indices are absolute, not counted from first. In the second case positions 1, 2, 3 take the
// old items 2, 3, 1, giving 10, 12, 13, 11, 14. A repeated index is reported with the same message
// as one outside the range.
TEST(Array, ReorderTakesOnlyAPermutationOfItsRange) {
    struct Case {
        int32_t first;
        int32_t last;
        std::vector<int32_t> order;
        std::vector<int32_t> expected;
        std::vector<std::string> messages;
    };
    const std::vector<int32_t> unchanged{10, 11, 12, 13, 14};
    const std::vector<Case> cases{
        {0, 4, {4, 3, 2, 1, 0}, {14, 13, 12, 11, 10}, {}},
        {1, 3, {2, 3, 1}, {10, 12, 13, 11, 14}, {}},
        {2, 2, {2}, unchanged, {}},
        // A repeat, a position outside first..last, or a bad range is
        // reported and changes nothing.
        {0, 1, {4, 4}, unchanged, {"aReorder: index 4 not in valid range 0..1"}},
        {0, 2, {1, 0, 1}, unchanged, {"aReorder: index 1 not in valid range 0..2"}},
        {2, 2, {0}, unchanged, {"aReorder: index 0 not in valid range 2..2"}},
        {3, 5, {3, 4, 5}, unchanged, {"aReorder: index 5 not in valid range 3..4"}},
        {-1, 1, {0, 1, 2}, unchanged, {"aReorder: index -1 not in valid range 0..4"}},
        {2, 1, {}, unchanged, {"aReorder: index 1 not in valid range 2..4"}},
    };
    for (const Case& c : cases) {
        Array array = intArray(iota(5, 10));
        test::DebugCapture capture;
        aReorder(array.get(), c.order.data(), c.first, c.last);
        EXPECT_EQ(capture.lines(), c.messages) << c.first << ".." << c.last;
        EXPECT_EQ(values(array.get()), c.expected) << c.first << ".." << c.last;
        // Reordering in place, or refusing to, never changes the block size.
        EXPECT_EQ(array->capacityBytes, 20480);
    }
}

// aCopy gives the destination the source's item size and a block of its own as large as the
// source's whole capacity, 20480 bytes rather than the 12 in use, and the allocator statistic
// grows by that whole block. Copying an array onto itself leaves its items as they were.
TEST(Array, CopyTakesTheWholeBlockAndCountsIt) {
    Array source = intArray({1, 2, 3});
    Array destination(aAlloc(100));
    const int64_t copiedBefore = bytesCopied();
    aCopy(destination.get(), source.get());
    EXPECT_EQ(bytesCopied() - copiedBefore, 20480);
    EXPECT_EQ(destination->itemSize, 4);
    EXPECT_EQ(destination->capacityBytes, 20480);
    EXPECT_EQ(values(destination.get()), (std::vector<int32_t>{1, 2, 3}));
    // The destination holds its own block, not a pointer to the source's.
    EXPECT_NE(destination->data, source->data);

    aCopy(source.get(), source.get());
    EXPECT_EQ(values(source.get()), (std::vector<int32_t>{1, 2, 3}));
}

// Adding one 24-byte item raises the statistic by exactly the item size.
TEST(Array, AddCountsTheCopiedItem) {
    Array array(aAlloc(24));
    const std::vector<std::byte> item(24);
    const int64_t copiedBefore = bytesCopied();
    aAdd(array.get(), item.data());
    EXPECT_EQ(bytesCopied() - copiedBefore, 24);
}

// The stream is an int32 count, an int32 item size, then the items' bytes, written from the
// descriptor's current position; aWrite returns 0 on success.
TEST(Array, WritesTheDocumentedBytes) {
    test::TempDir dir;
    Array array = intArray({0x01020304, -1});
    const std::string path = dir.file("array.bin");
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::write(out, "xy", 2), 2);  // written at the current position
    EXPECT_EQ(aWrite(array.get(), out), 0);
    ::close(out);
    EXPECT_EQ(test::readFile(path), "xy" + le32(2) + le32(4) + le32(0x01020304) + le32(-1));
}

// 1000 items of 12 bytes make a stream of 8 header bytes plus 12000 item bytes.
TEST(Array, RoundTripsThroughAPipeAndSizesExactly) {
    Array written(aAlloc(12));
    for (int32_t i = 0; i < 1000; ++i) {
        const int32_t item[3] = {i, -i, i * 7};
        aAdd(written.get(), item);
    }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // 12008 bytes fit the pipe's buffer, so no reader is needed while writing.
    ASSERT_EQ(aWrite(written.get(), ends[1]), 0);
    ::close(ends[1]);
    // The item size 1 given here is replaced by the stream's 12.
    Array read(aAlloc(1));
    EXPECT_EQ(aRead(read.get(), ends[0]), 0);
    ::close(ends[0]);
    EXPECT_EQ(read->itemSize, 12);
    EXPECT_EQ(aCount(read.get()), 1000);
    // The block holds exactly 1000 × 12 bytes, not rounded up to a 20480-byte step as aAdd does.
    EXPECT_EQ(read->capacityBytes, 12000);
    EXPECT_EQ(std::memcmp(read->data, written->data, 12000), 0);
}

// Every damaged stream makes aRead return nonzero and leaves the array empty with no block, while
// the item size stays the array's own 4, not any value from the stream. The cases cover a short
// header, a negative count or item size, a zero item size, a count times size past the store's
// limit or past int32, and fewer item bytes than the header promises.
TEST(Array, DamagedStreamsLeaveItEmptyAndFail) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"nothing", ""},
        {"half a header", le32(1) + "\x04\x00"},
        {"negative count", le32(-1) + le32(4)},
        {"item size 0", le32(3) + le32(0)},
        {"negative item size", le32(3) + le32(-4)},
        {"items past the limit", le32(65 * 1024 * 1024) + le32(4)},
        {"size overflowing int32", le32(INT32_MAX) + le32(INT32_MAX) + std::string(64, 'x')},
        {"short items", le32(3) + le32(4) + le32(1) + le32(2)},
        {"a promise of 200 MiB", le32(50 * 1024 * 1024) + le32(4) + le32(1)},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        Array array = intArray({1, 2, 3});
        // Each case gets a new read-only descriptor on the rewritten file.
        const int in = readerOf(dir, c.bytes);
        ASSERT_GE(in, 0);
        EXPECT_NE(aRead(array.get(), in), 0) << c.what;
        ::close(in);
        EXPECT_EQ(array->data, nullptr) << c.what;
        EXPECT_EQ(array->usedBytes, 0) << c.what;
        EXPECT_EQ(array->capacityBytes, 0) << c.what;
        EXPECT_EQ(array->itemSize, 4) << c.what;
    }
}

// A count of 0 reads successfully: the stream's item size 16 is taken and no block is allocated,
// unlike aAlloc, which starts with one step.
TEST(Array, EmptyStreamsAreValid) {
    test::TempDir dir;
    Array array = intArray({1});
    const int in = readerOf(dir, le32(0) + le32(16));
    EXPECT_EQ(aRead(array.get(), in), 0);
    ::close(in);
    EXPECT_EQ(array->itemSize, 16);
    EXPECT_EQ(aCount(array.get()), 0);
    EXPECT_EQ(array->data, nullptr);
}

// A descriptor opened read-only refuses the write, and aWrite reports that with a nonzero result.
TEST(Array, WriteReportsAFailure) {
    test::TempDir dir;
    Array array = intArray({1});
    const int readOnly = readerOf(dir, "");
    EXPECT_NE(aWrite(array.get(), readOnly), 0);
    ::close(readOnly);
}

// A block size past INT32_MAX ends the process with "Memory alloc error" instead of wrapping: one
// item of INT32_MAX - 8 bytes, rounded up to a whole 20480-byte step, passes INT32_MAX, and 4096
// items of 1 MiB need 2^32 bytes.
TEST(ArrayDeathTest, SizesBeyondInt32EndTheProcess) {
    // The threadsafe style runs each death statement in a newly started copy of the test program
    // rather than a plain fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Array array(aAlloc(INT32_MAX - 8));
            const char item = 0;  // never read: the growth fails first
            aAdd(array.get(), &item);
        },
        "Memory alloc error");
    EXPECT_DEATH(
        {
            Array array(aAlloc(1 << 20));
            aRealloc(array.get(), 1 << 12);
        },
        "Memory alloc error");
}

}  // namespace
}  // namespace sv
