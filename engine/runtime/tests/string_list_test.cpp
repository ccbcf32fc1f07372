// Tests of the exported string list: nil, empty and binary items, index and
// storage steps, the compaction threshold (20480 dead bytes wait, 20481
// compact), exchange, reorder and copy, strings taken from the list itself,
// and the serialised form through real files and pipes, damaged streams
// included.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/container_core.h"
#include "platform/debug_output.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace sv {
namespace {

// Calls setDebugLogPath once during static initialisation, before any test runs; the comma
// operator turns the call into a bool initializer so it can stand at namespace scope.
[[maybe_unused]] const bool debugLogOff = (setDebugLogPath(""), true);

// Deleter for List, so every list goes back through slFree when it leaves scope, even when an
// ASSERT returns early from a test.
struct FreeList {
    void operator()(hStrList list) const { slFree(list); }
};
using List = std::unique_ptr<SvStrList, FreeList>;
using Item = std::optional<std::string>;  // nothing for a nil item

// A null pointer from slGetBuf marks a nil item. Starting length at -1 makes the EXPECT catch a
// call that leaves the length untouched instead of setting it to 0.
Item item(hStrList list, int32_t index) {
    int32_t length = -1;
    const void* bytes = slGetBuf(list, index, &length);
    if (!bytes) {
        EXPECT_EQ(length, 0);
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(bytes), static_cast<size_t>(length));
}

// Collects every item in index order, so whole lists can be compared with one EXPECT_EQ.
std::vector<Item> items(hStrList list) {
    std::vector<Item> result;
    for (int32_t i = 0; i < slCount(list); ++i) result.push_back(item(list, i));
    return result;
}

// A missing body is passed as a null pointer with length 0, which stores a nil item rather than an
// empty one.
List listOf(const std::vector<Item>& bodies) {
    List list(slAlloc());
    for (const Item& body : bodies)
        slAddBuf(list.get(), body ? body->data() : nullptr, body ? int32_t(body->size()) : 0);
    return list;
}

// Keeps the terminating zero, because slAdd and slSet store it with the text; text("a") is two
// bytes, and the empty string is one.
std::string text(const char* zeroTerminated) {
    return std::string(zeroTerminated, std::strlen(zeroTerminated) + 1);
}

// Copies the four bytes in host byte order, so the streams built from it match the stored layout
// only on a little-endian host.
std::string le32(int32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A stored body is a four-byte length followed by the bytes; body("hello") is 4 + 5 = 9 bytes.
std::string body(const std::string& bytes) {
    return le32(int32_t(bytes.size())) + bytes;
}

// A serialised list is four header words (count, index capacity, storage used, storage capacity),
// then the index offsets, then raw storage. Nothing pads a short index or storage, so truncated
// streams can be built on purpose.
std::string stream(int32_t count, int32_t indexCapacity, int32_t used, int32_t capacity,
                   const std::vector<int32_t>& index = {}, const std::string& storage = {}) {
    std::string bytes = le32(count) + le32(indexCapacity) + le32(used) + le32(capacity);
    for (int32_t offset : index) bytes += le32(offset);
    return bytes + storage;
}

// Every call rewrites the same file in dir, so each descriptor must be read before the next call.
// The caller closes it.
int readerOf(const test::TempDir& dir, const std::string& bytes) {
    const std::string path = dir.file("stream");
    test::writeFile(path, bytes);
    return ::open(path.c_str(), O_RDONLY);
}

// A fresh or cleared list holds 4096 index entries and 20480 bytes of storage, both already
// allocated, with nothing used or dead.
void expectInitialSizes(const SvStrList& list, const std::string& what = {}) {
    EXPECT_EQ(list.count, 0) << what;
    EXPECT_EQ(list.indexCapacity, 4096) << what;
    EXPECT_EQ(list.storageUsed, 0) << what;
    EXPECT_EQ(list.storageCapacity, 20480) << what;
    EXPECT_EQ(list.deadBytes, 0) << what;
    EXPECT_NE(list.index, nullptr) << what;
    EXPECT_NE(list.storage, nullptr) << what;
}

// Slot 3 of the malloc statistics is the counter the copy test reads as bytes copied. It is taken
// as 32 bits, so only differences over short spans are compared.
int64_t bytesCopied() {
    return static_cast<uint32_t>(debugGetMallocStat()[3]);
}

TEST(StringList, TellsNilEmptyTextAndBuffersApart) {
    List list(slAlloc());
    expectInitialSizes(*list);
    // The add functions return the new item's index. A null pointer stores a nil item even when a
    // length is given, as the call with length 5 shows. A non-null pointer with length 0 stores an
    // empty item, not a nil.
    EXPECT_EQ(slAdd(list.get(), nullptr), 0);
    EXPECT_EQ(slAdd(list.get(), ""), 1);
    EXPECT_EQ(slAddBuf(list.get(), "a\0b", 3), 2);
    EXPECT_EQ(slAddBuf(list.get(), nullptr, 5), 3);
    EXPECT_EQ(slAddBuf(list.get(), "x", 0), 4);

    EXPECT_EQ(slGet(list.get(), 0), nullptr);
    EXPECT_STREQ(slGet(list.get(), 1), "");
    EXPECT_EQ(items(list.get()),
              (std::vector<Item>{std::nullopt, std::string(1, '\0'), std::string("a\0b", 3),
                                 std::nullopt, std::string()}));
    EXPECT_EQ(list->index[0], engine::kNilItem);
    // Nil items take no storage. "" stores 4 + 1, "a\0b" 4 + 3, and the zero-length buffer 4 + 0,
    // giving 16.
    EXPECT_EQ(list->storageUsed, (4 + 1) + (4 + 3) + (4 + 0));
}

TEST(StringList, InsertsBeforeAnIndexOrAppendsOutsideTheItems) {
    struct Case {
        int32_t index;
        std::vector<Item> expected;
    };
    const Item a = text("a"), b = text("b"), n = text("new");
    // A negative index, or one at or past the count, appends; any index inside the items inserts
    // before that item.
    const std::vector<Case> cases{
        {0, {n, a, b}}, {1, {a, n, b}}, {2, {a, b, n}}, {-1, {a, b, n}}, {7, {a, b, n}},
    };
    for (const Case& c : cases) {
        List list = listOf({a, b});
        slInsert(list.get(), c.index, "new");
        EXPECT_EQ(items(list.get()), c.expected) << c.index;
    }
    List list = listOf({a});
    slInsertBuf(list.get(), 0, nullptr, 3);
    EXPECT_EQ(items(list.get()), (std::vector<Item>{std::nullopt, a}));
}

// The index grows a whole step only when the 4097th entry arrives. It shrinks as soon as a whole
// step is unused, down to 0 when empty. The next add allocates one step again.
TEST(StringList, IndexGrowsAndShrinksInStepsOf4096) {
    List list(slAlloc());
    for (int32_t i = 0; i < 4096; ++i) slAdd(list.get(), nullptr);
    EXPECT_EQ(list->indexCapacity, 4096);
    slInsertBuf(list.get(), 9999, "last", 4);  // beyond the end: appends
    EXPECT_EQ(list->indexCapacity, 8192);
    EXPECT_EQ(item(list.get(), 4096), "last");

    slDelete(list.get(), 0);  // 4096 left: one whole step unused
    EXPECT_EQ(list->indexCapacity, 4096);
    EXPECT_EQ(item(list.get(), 4095), "last");
    slDelGroup(list.get(), 0, 4096);
    EXPECT_EQ(list->indexCapacity, 0);
    EXPECT_EQ(slAdd(list.get(), "again"), 0);
    EXPECT_EQ(list->indexCapacity, 4096);
}

TEST(StringList, StorageGrowsInStepsOf20480) {
    struct Case {
        std::vector<int32_t> lengths;
        int32_t capacity;
    };
    // A body needs 4 + length bytes. 20476 fills 20480 exactly, while 20477 needs 20481 and takes
    // a second step. Two bodies of 10240 fit one step, and 10241 more spills over. 50004 bytes
    // round up to three steps, 61440.
    const std::vector<Case> cases{
        {{20476}, 20480},        {{20477}, 40960}, {{10236, 10236}, 20480},
        {{10236, 10237}, 40960}, {{50000}, 61440},
    };
    for (const Case& c : cases) {
        List list(slAlloc());
        for (int32_t length : c.lengths)
            slAddBuf(list.get(), std::string(size_t(length), 'q').data(), length);
        EXPECT_EQ(list->storageCapacity, c.capacity) << c.lengths.back();
    }
}

TEST(StringList, CompactsOnlyAbove20480DeadBytes) {
    struct Case {
        const char* what;
        std::vector<int32_t> lengths;
        std::function<void(hStrList)> change;
        int32_t deadBytes;
        int32_t storageUsed;
    };
    const std::string blank(30000, ' ');
    const auto set = [&](int32_t index, int32_t length) {
        return [&, index, length](hStrList list) { slSetBuf(list, index, blank.data(), length); };
    };
    // Compaction runs only when dead bytes exceed 20480. Shrinking a 20480-byte body to 0 keeps
    // its 4-byte header and leaves 20480 dead. A nil from 20476 frees the whole 20480-byte body.
    // Growing moves the body to the end and leaves the old one dead. Two 10245-byte bodies cut to
    // length 1 each leave 10240 dead, 20480 in all. The third change adds one more dead byte,
    // which triggers compaction down to 5 + 4 bytes.
    const std::vector<Case> cases{
        {"shorter in place, 20480", {20480}, set(0, 0), 20480, 20484},
        {"shorter in place, 20481", {20481}, set(0, 0), 0, 4},
        {"made nil, 20480", {20476}, [](hStrList l) { slSetBuf(l, 0, nullptr, 0); }, 20480, 20480},
        {"made nil, 20481", {20477}, [](hStrList l) { slSet(l, 0, nullptr); }, 0, 0},
        {"deleted, 20480", {20476, 1}, [](hStrList l) { slDelete(l, 0); }, 20480, 20485},
        {"deleted, 20481", {20477, 1}, [](hStrList l) { slDelete(l, 0); }, 0, 5},
        {"longer moves, 20480", {20476}, set(0, 20477), 20480, 20480 + 20481},
        {"accumulated, 20480",
         {10241, 10241},
         [&](hStrList l) {
             set(0, 1)(l);
             set(1, 1)(l);
         },
         20480,
         2 * 10245},
        {"accumulated, 20481",
         {10241, 10241},
         [&](hStrList l) {
             set(0, 1)(l);
             set(1, 1)(l);
             set(0, 0)(l);
         },
         0,
         4 + 5},
    };
    for (const Case& c : cases) {
        List list(slAlloc());
        for (int32_t length : c.lengths) slAddBuf(list.get(), blank.data(), length);
        c.change(list.get());
        EXPECT_EQ(list->deadBytes, c.deadBytes) << c.what;
        EXPECT_EQ(list->storageUsed, c.storageUsed) << c.what;
    }
}

TEST(StringList, CompactionRewritesOffsetsAndReturnsWholeSteps) {
    const std::string big(30000, 'b');
    // Bodies of 30004 and 9 bytes need 30013 bytes, two storage steps. The nil item takes none.
    List list = listOf({big, std::nullopt, text("keep")});
    ASSERT_EQ(list->storageCapacity, 40960);
    // Shrinking to "s" leaves 2 of 30004 bytes used, so 29998 are dead. After packing, "s" sits at
    // 0 and "keep" at 6; the nil keeps offset -1. The 15 bytes left need one step.
    slSet(list.get(), 0, "s");  // in place: 29998 dead bytes, compacts
    EXPECT_EQ(list->deadBytes, 0);
    EXPECT_EQ(list->storageCapacity, 20480);
    EXPECT_EQ((std::vector<int32_t>{list->index[0], list->index[1], list->index[2]}),
              (std::vector<int32_t>{0, -1, 6}));
    EXPECT_EQ(items(list.get()), (std::vector<Item>{text("s"), std::nullopt, text("keep")}));

    slDelGroup(list.get(), 0, 3);  // 15 dead bytes wait
    // With 0 the 20480 threshold still holds; with 1 the list packs regardless. With no bodies
    // left, the storage block drops to capacity 0.
    slCompact(list.get(), 0);
    EXPECT_EQ(list->deadBytes, 15);
    slCompact(list.get(), 1);
    EXPECT_EQ(list->deadBytes, 0);
    EXPECT_EQ(list->storageUsed, 0);
    EXPECT_EQ(list->storageCapacity, 0);
}

TEST(StringList, ReplacingKeepsOrMovesTheBody) {
    List list = listOf({text("twelve chars"), text("x")});
    const int32_t offset = list->index[0];
    // "twelve chars" is 13 bytes with its zero and "short" is 6, so the body stays in place with 7
    // dead. The 24-byte text no longer fits, so it moves to the end and the old 10-byte body (4 +
    // 6) becomes dead too.
    slSet(list.get(), 0, "short");
    EXPECT_EQ(list->index[0], offset);
    EXPECT_EQ(list->deadBytes, 7);
    slSet(list.get(), 0, "much longer than before");
    EXPECT_NE(list->index[0], offset);
    EXPECT_EQ(list->deadBytes, 7 + 4 + 6);
    EXPECT_EQ(items(list.get()), (std::vector<Item>{text("much longer than before"), text("x")}));
}

// Under the address sanitizer a use of the old storage shows as a fault.
TEST(StringList, TakesStringsFromItselfWhileStorageMoves) {
    // 20460 letters plus the zero make a 20465-byte body, which fits one step. A second copy needs
    // 40930 bytes, so the add reallocates storage while its source pointer still points into the
    // old block.
    const std::string longText(20460, 'L');
    List list = listOf({text(longText.c_str())});
    slAdd(list.get(), slGet(list.get(), 0));  // storage grows here
    EXPECT_EQ(list->storageCapacity, 40960);
    slInsert(list.get(), 0, slGet(list.get(), 1));
    int32_t length = 0;
    // Takes four bytes starting one byte into item 2's own body and stores them as item 2's new
    // value.
    slSetBuf(list.get(), 2, static_cast<const char*>(slGetBuf(list.get(), 2, &length)) + 1, 4);
    EXPECT_EQ(items(list.get()), (std::vector<Item>{text(longText.c_str()), text(longText.c_str()),
                                                    std::string("LLLL")}));
}

TEST(StringList, InvalidIndexesAreIgnored) {
    const std::vector<Item> start{text("a"), std::nullopt, text("c")};
    // Each call is out of range for a 3-item list: indexes past the end or negative, and a group
    // that is empty, has a negative count or runs past the last item. The reorder calls name
    // positions outside the items. Each one must leave both the items and the dead-byte count as
    // they were.
    const std::vector<std::function<void(hStrList)>> calls{
        [](hStrList l) { slSet(l, 3, "x"); },
        [](hStrList l) { slSetBuf(l, -1, "x", 1); },
        [](hStrList l) { slDelete(l, 3); },
        [](hStrList l) { slDelGroup(l, 1, 0); },
        [](hStrList l) { slDelGroup(l, 1, -1); },
        [](hStrList l) { slDelGroup(l, 2, 2); },
        [](hStrList l) { slDelGroup(l, 1, INT32_MAX); },
        [](hStrList l) { slExchange(l, 0, 3); },
        [](hStrList l) {
            const int32_t order[] = {0, 3};
            slReorder(l, order, 0, 1);
        },
        [](hStrList l) {
            const int32_t order[] = {0, 1};
            slReorder(l, order, 2, 3);
        },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        List list = listOf(start);
        calls[i](list.get());
        EXPECT_EQ(items(list.get()), start) << "call " << i;
        EXPECT_EQ(list->deadBytes, 0) << "call " << i;
    }
    List list = listOf(start);
    EXPECT_EQ(slGet(list.get(), 3), nullptr);
    EXPECT_EQ(slGetBuf(list.get(), -1, nullptr), nullptr);
}

TEST(StringList, ExchangeAndReorderMoveOnlyIndexEntries) {
    const Item a = text("a"), b = text("bb"), c = text("ccc"), d = std::nullopt;
    List list = listOf({a, b, c, d});
    // The storage bytes are saved so the end can show that exchange and reorder changed offsets
    // only.
    const std::string storage(reinterpret_cast<const char*>(list->storage), list->storageUsed);
    slExchange(list.get(), 0, 2);
    EXPECT_EQ(items(list.get()), (std::vector<Item>{c, b, a, d}));
    // order[k] names the old position that moves to position first + k. Position 1 takes old 3
    // (the nil), 2 takes old 1 and 3 takes old 2, turning c b a d into c d b a.
    const int32_t order[] = {3, 1, 2};  // positions inside the range itself
    slReorder(list.get(), order, 1, 3);
    EXPECT_EQ(items(list.get()), (std::vector<Item>{c, d, b, a}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list->storage), list->storageUsed),
              storage);
}

// An order that repeats a position used to be taken: two index entries then
// shared one body, and the next compaction packed it twice into a block sized
// for it once (here 24,008 bytes into 20,480). Only a permutation of
// first..last is taken now; anything else is reported and changes nothing.
TEST(StringList, ReorderTakesOnlyAPermutationOfItsRange) {
    struct Case {
        int32_t first;
        int32_t last;
        std::vector<int32_t> order;
        const char* message;
    };
    // The message names the first entry that breaks the permutation, with the range as the
    // function clamped it, which can differ from first..last as passed. A reversed range reports
    // its first bound.
    const std::vector<Case> cases{
        {0, 1, {0, 0}, "slReorder: index 0 not in valid range 0..1"},
        {0, 2, {2, 1, 2}, "slReorder: index 2 not in valid range 0..2"},
        {1, 2, {0, 1}, "slReorder: index 0 not in valid range 1..2"},
        {0, 1, {1, 3}, "slReorder: index 3 not in valid range 0..1"},
        {-1, 1, {0, 1, 2}, "slReorder: index -1 not in valid range 0..2"},
        {1, 3, {1, 2, 3}, "slReorder: index 3 not in valid range 1..2"},
        {2, 1, {}, "slReorder: index 1 not in valid range 2..2"},
    };
    const std::string large(12000, 'L');
    const std::vector<Item> start{large, text("b"), std::nullopt};
    for (const Case& c : cases) {
        List list = listOf(start);
        // 12004 + 6 bytes of bodies fit one step, so a doubled 12004-byte body would overrun the
        // packed block.
        ASSERT_EQ(list->storageCapacity, 20480);
        {
            test::DebugCapture capture;
            slReorder(list.get(), c.order.data(), c.first, c.last);
            EXPECT_EQ(capture.lines(), std::vector<std::string>{c.message});
        }
        EXPECT_EQ(items(list.get()), start) << c.message;
        // The write compacts first: with a shared body it would overrun.
        test::TempDir dir;
        const int out = ::open(dir.file("list.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(out, 0);
        EXPECT_EQ(slWrite(list.get(), out), 0);
        ::close(out);
        // After the write's compaction, storage holds each body once: 12004 for the large item and
        // 6 for "b".
        EXPECT_EQ(list->storageUsed, 12000 + 4 + 2 + 4);
    }
    // A true permutation is taken; here it reverses the three items.
    List list = listOf(start);
    const int32_t swapped[] = {2, 1, 0};
    slReorder(list.get(), swapped, 0, 2);
    EXPECT_EQ(items(list.get()), (std::vector<Item>{std::nullopt, text("b"), large}));
}

TEST(StringList, CopyTakesSizesAndCountsTheCopiedBytes) {
    List source = listOf({text("one"), std::nullopt, text("three")});
    slSet(source.get(), 0, "1");  // leaves dead bytes
    List destination = listOf({text("old")});
    const int64_t copiedBefore = bytesCopied();
    // The copy moves the index entries of the 3 items plus all used storage, dead bytes included,
    // and takes every size field from the source. It owns its own storage, so later changes to the
    // source do not reach it. Copying a list onto itself changes nothing.
    slCopy(destination.get(), source.get());
    EXPECT_EQ(bytesCopied() - copiedBefore, 3 * 4 + source->storageUsed);
    EXPECT_EQ(items(destination.get()), items(source.get()));
    for (auto field : {&SvStrList::count, &SvStrList::indexCapacity, &SvStrList::storageUsed,
                       &SvStrList::storageCapacity, &SvStrList::deadBytes})
        EXPECT_EQ((*destination).*field, (*source).*field);
    slSet(source.get(), 2, "changed");
    EXPECT_EQ(item(destination.get(), 2), text("three"));

    slCopy(source.get(), source.get());
    EXPECT_EQ(item(source.get(), 2), text("changed"));
}

TEST(StringList, ClearReturnsToTheInitialSizes) {
    List list = listOf({std::string(50000, 'z'), text("b")});
    for (int32_t i = 0; i < 5000; ++i) slAdd(list.get(), nullptr);
    // Clearing returns a list grown past several steps to the initial sizes, and indexes start
    // again from 0.
    slClear(list.get());
    expectInitialSizes(*list);
    EXPECT_EQ(slAdd(list.get(), "fresh"), 0);
}

TEST(StringList, WritesCompactedBodiesInItemOrder) {
    List list(slAlloc());
    slAdd(list.get(), "alpha");
    slAdd(list.get(), nullptr);
    slAdd(list.get(), "");
    slAddBuf(list.get(), "\0\1\2", 3);
    slAdd(list.get(), "omega-long-text");
    // Before these changes "alpha" had a 10-byte body and "" a 5-byte one. "al" leaves 3 dead in
    // place, and "grown" needs 10 bytes, so it moves and all 5 old bytes die.
    slSet(list.get(), 0, "al");     // shorter in place: 3 dead bytes
    slSet(list.get(), 2, "grown");  // longer, appended: 5 dead bytes
    slExchange(list.get(), 0, 4);
    ASSERT_EQ(list->deadBytes, 8);

    test::TempDir dir;
    const std::string path = dir.file("list.bin");
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    EXPECT_EQ(slWrite(list.get(), out), 0);
    ::close(out);
    // Bodies are packed in the order of the items after the exchange: omega at 0 (20 bytes), grown
    // at 20 (10), the three bytes at 30 (7), al at 37 (7), ending at 44. The nil keeps -1.
    const std::string storage = body(text("omega-long-text")) + body(text("grown")) +
                                body(std::string("\0\1\2", 3)) + body(text("al"));
    EXPECT_EQ(test::readFile(path), stream(5, 4096, 44, 20480, {0, -1, 20, 30, 37}, storage));

    // Reading replaces the earlier item and takes the stored capacities, with no dead bytes.
    List read = listOf({text("to be replaced")});
    const int in = ::open(path.c_str(), O_RDONLY);
    EXPECT_EQ(slRead(read.get(), in), 0);
    ::close(in);
    EXPECT_EQ(items(read.get()), items(list.get()));
    EXPECT_EQ(read->indexCapacity, 4096);
    EXPECT_EQ(read->storageUsed, 44);
    EXPECT_EQ(read->storageCapacity, 20480);
    EXPECT_EQ(read->deadBytes, 0);
}

TEST(StringList, RoundTripsThroughAPipeKeepingCapacities) {
    List list(slAlloc());
    // 4100 entries need two index steps, 8192, and the read keeps that capacity instead of sizing
    // to the count.
    for (int32_t i = 0; i < 4100; ++i) {
        if (i % 100 == 0)
            slAdd(list.get(), std::to_string(i).c_str());
        else
            slAdd(list.get(), nullptr);
    }
    slSet(list.get(), 100, "x");  // a dead byte the write removes
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // About 16.6 KB: fits the pipe's buffer, so no reader is needed while writing.
    ASSERT_EQ(slWrite(list.get(), ends[1]), 0);
    ::close(ends[1]);
    List read(slAlloc());
    EXPECT_EQ(slRead(read.get(), ends[0]), 0);
    ::close(ends[0]);
    EXPECT_EQ(items(read.get()), items(list.get()));
    EXPECT_EQ(read->indexCapacity, 8192);
    EXPECT_EQ(read->storageCapacity, list->storageCapacity);
    EXPECT_EQ(read->deadBytes, 0);
}

TEST(StringList, DamagedStreamsLeaveItClearedAndFail) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string hello = body("hello");  // 9 bytes
    // Each stream is rejected. The list, first grown past a step of index and filled with bodies,
    // must come back at the initial sizes and accept new items. The limits are 64 Mi index entries
    // and 256 MiB of storage. A capacity may not exceed what the items need by a whole step: 4098
    // entries for one item or 20480 bytes for no bodies.
    const std::vector<Case> cases{
        {"nothing", ""},
        {"half a header", le32(1) + le32(4)},
        {"negative count", stream(-1, 4, 0, 0)},
        {"lowest count", stream(INT32_MIN, 4096, 0, 0)},
        {"count above the index capacity", stream(2, 1, 9, 20, {0, -1}, hello)},
        {"negative storage used", stream(0, 4, -4, 20)},
        {"storage used above its capacity", stream(1, 4, 9, 8, {0}, hello)},
        {"index capacity past the limit", stream(0, 64 * 1024 * 1024 + 1, 0, 0)},
        {"storage capacity past the limit", stream(0, 4, 0, 256 * 1024 * 1024 + 1)},
        {"capacities overflowing int32", stream(0, INT32_MAX, INT32_MAX, INT32_MAX)},
        {"offset past the storage", stream(1, 4, 9, 20, {9}, hello)},
        {"offset below -1", stream(1, 4, 9, 20, {-2}, hello)},
        {"length field cut off", stream(1, 4, 9, 20, {6}, hello)},
        {"negative length", stream(1, 4, 9, 20, {0}, le32(-1) + "hello")},
        {"length past the storage", stream(1, 4, 9, 20, {0}, le32(6) + "hello")},
        {"huge length", stream(1, 4, 9, 20, {0}, le32(INT32_MAX) + "hello")},
        {"two items sharing a body", stream(2, 4, 9, 20, {0, 0}, hello)},
        {"overlapping bodies", stream(2, 4, 18, 20, {0, 4}, hello + hello)},
        {"offsets falling", stream(2, 4, 18, 20, {9, 0}, hello + hello)},
        {"short index", stream(3, 4, 0, 0, {-1})},
        {"short storage", stream(1, 4, 9, 20, {0}, hello.substr(0, 6))},
        {"index capacity a step past its items", stream(1, 4098, 0, 0, {-1})},
        {"storage capacity a step past its bodies", stream(0, 4, 0, 20480)},
        {"a promise of 200 MiB", stream(0, 4, 200 << 20, 200 << 20, {}, "abc")},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        List list = listOf({text("before"), std::nullopt});
        for (int32_t i = 0; i < 5000; ++i) slAdd(list.get(), "grow the index");
        const int in = readerOf(dir, c.bytes);
        ASSERT_GE(in, 0);
        EXPECT_NE(slRead(list.get(), in), 0) << c.what;
        ::close(in);
        expectInitialSizes(*list, c.what);
        EXPECT_EQ(slAdd(list.get(), "usable"), 0) << c.what;
    }
}

TEST(StringList, AcceptsGapsAndCountsThemDead) {
    test::TempDir dir;
    List list(slAlloc());
    // Capacities 4 and 20 are taken as stored even though they are not whole steps. The two
    // five-byte gaps between and after the bodies are counted as 10 dead bytes.
    const int in =
        readerOf(dir, stream(3, 4, 20, 20, {0, -1, 10}, body("a") + "-----" + body("b") + "-----"));
    EXPECT_EQ(slRead(list.get(), in), 0);
    ::close(in);
    EXPECT_EQ(items(list.get()), (std::vector<Item>{"a", std::nullopt, "b"}));
    EXPECT_EQ(list->deadBytes, 10);
    EXPECT_EQ(list->indexCapacity, 4);
    EXPECT_EQ(list->storageCapacity, 20);
    slAdd(list.get(), "more");
    slAdd(list.get(), "and more");  // grows from the stored capacities in whole steps
    EXPECT_EQ(list->indexCapacity, 4 + 4096);
    EXPECT_EQ(list->storageCapacity, 20 + 20480);
}

TEST(StringList, AcceptsEveryCapacityTheListCouldHave) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Item> items;
    };
    // A capacity just under a step past the need is accepted: 20479 bytes for no bodies, and 4097
    // entries for one item. So are exact fits and empty blocks. Each list must still take a new
    // item afterwards.
    const std::vector<Case> cases{
        {"no blocks at all", stream(0, 0, 0, 0), {}},
        {"a new list", stream(0, 4096, 0, 20480 - 1), {}},
        {"a full index", stream(1, 1, 5, 5, {0}, body("a")), {"a"}},
        {"one step of index to spare", stream(1, 4097, 0, 0, {-1}), {std::nullopt}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        List list = listOf({text("x")});
        const int in = readerOf(dir, c.bytes);
        EXPECT_EQ(slRead(list.get(), in), 0) << c.what;
        ::close(in);
        EXPECT_EQ(items(list.get()), c.items) << c.what;
        slAdd(list.get(), "y");
        EXPECT_EQ(item(list.get(), int32_t(c.items.size())), text("y")) << c.what;
    }
}

TEST(StringList, WriteReportsAFailure) {
    test::TempDir dir;
    List list = listOf({text("x")});
    // The descriptor is opened read-only, so the write fails and a nonzero result is expected.
    const int readOnly = readerOf(dir, "");
    EXPECT_NE(slWrite(list.get(), readOnly), 0);
    ::close(readOnly);
}

TEST(StringListDeathTest, SizesBeyondInt32EndTheProcess) {
    // The threadsafe style re-runs the test binary for the death check, so the failing allocation
    // happens in a child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            List list(slAlloc());
            const char byte = 0;  // never read: the growth fails first
            slAddBuf(list.get(), &byte, INT32_MAX - 2);
        },
        "Memory alloc error");
}

}  // namespace
}  // namespace sv
