// The engine's memory manager: every engine block and every message parameter
// block that crosses between engine, plug-ins and host comes from here, and the
// fourteen counters the resource window shows are kept here.
//
// Where a block comes from, first choice first:
// - the pool: blocks of 1..104 bytes take the lowest free slot of 128, taken
//   and given back with atomic operations on a bitmap of slots;
// - heap cells (heap_cells.cpp): other small heap blocks, and message blocks,
//   in fixed-size cells of reserved address ranges, also lock-free;
// - the C heap: larger blocks, and small ones when their cells run out; the
//   live ones are kept in a set split into 16 shards by address, each shard
//   under its own mutex.
// Every block is zero-filled, 16-byte aligned and preceded by a 24-byte header
// (tag, slot or -1, the caller's size).
//
// Rules kept here:
// - A pointer handed in is never trusted. Pool blocks and heap cells are
//   recognised by address and their bitmap, C-heap blocks by the live set;
//   anything else is reported on the debug output and ignored, and nothing is
//   read or written through it. Releasing is one atomic step (clearing the
//   slot's or cell's bit, or erasing from the live set under the shard's
//   mutex), and only the caller that wins it frees the block, so a double
//   free can never release a block that someone else now owns.
// - No caller sees null for a size > 0: exhaustion, and a size that cannot be
//   served (negative, or overflowing with the header), end the process.
// - Counters are unsigned and wrap; they are read back as the int32 record
//   callers expect. Nothing is thrown across the library's boundary.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/runtime/heap_cells.h"
#include "engine/runtime/pointer_set.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/text.h"

namespace sv {

namespace {

constexpr int32_t kHeaderBytes = 24;
constexpr size_t kTagBytes = 16;
constexpr int32_t kPoolSlots = 128;
constexpr int32_t kSlotBytes = 128;
constexpr int32_t kPoolPayload = kSlotBytes - kHeaderBytes;
constexpr int32_t kHeapSlot = -1;
// A heap block starts this far into its allocation so that it keeps the C
// heap's 16-byte alignment; the 8 bytes before the header are unused.
constexpr int32_t kHeapLead = 32;
// Larger sizes would overflow the int32 arithmetic of callers that add the header.
constexpr int32_t kMaxSize = std::numeric_limits<int32_t>::max() - kHeapLead;

struct BlockHeader {
    char tag[kTagBytes];
    int32_t slot;
    int32_t size;
};
static_assert(sizeof(BlockHeader) == kHeaderBytes);
static_assert(offsetof(BlockHeader, slot) == 16 && offsetof(BlockHeader, size) == 20);

BlockHeader& headerOf(void* block) {
    return *reinterpret_cast<BlockHeader*>(static_cast<std::byte*>(block) - kHeaderBytes);
}

std::string_view tagView(const char* tag) {
    // Only the first kTagBytes matter: enough to find a character boundary at 15.
    return tag ? std::string_view(tag, strnlen(tag, kTagBytes)) : std::string_view();
}

void setTag(BlockHeader& header, std::string_view tag) {
    std::memset(header.tag, 0, kTagBytes);
    // A tag that fits needs no cutting; every block pays for this.
    if (tag.empty()) return;
    if (tag.size() < kTagBytes)
        std::memcpy(header.tag, tag.data(), tag.size());
    else
        copyToBuffer(header.tag, kTagBytes, tag);
}

void writeHeader(void* block, std::string_view tag, int32_t slot, int32_t size) {
    BlockHeader& header = headerOf(block);
    setTag(header, tag);
    header.slot = slot;
    header.size = size;
}

// ---- Fatal exit and fault reports ----------------------------------------

[[noreturn]] void fatalExit(const char* text) {
    // Straight to stderr first: under exhaustion the debug output may fail to
    // allocate its line.
    std::string_view line(text);
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    ignored = ::write(STDERR_FILENO, "\n", 1);
    try {
        debugLine(line);
    } catch (...) {
    }
    std::abort();
}

// `bytes` is what the heap was (or would have been) asked for: the caller's
// size plus the header and its lead.
[[noreturn]] void allocError(const char* call, const void* source, int64_t bytes, int error) {
    char sourceText[32] = "0";
    if (source) std::snprintf(sourceText, sizeof sourceText, "%p", source);
    char text[160];
    std::snprintf(text, sizeof text, "Memory alloc error (%s src=%s sz=%lld err=%d)", call,
                  sourceText, static_cast<long long>(bytes), error);
    fatalExit(text);
}

void checkSize(int32_t size, const char* call, const void* source) {
    if (size < 0 || size > kMaxSize) allocError(call, source, int64_t{size} + kHeapLead, ENOMEM);
}

void reportInvalidPointer(const char* operation, const void* block) {
    debugLinef("%s: EInvalidPointer [invalid pointer %p]", operation, block);
}

// ---- Statistics ------------------------------------------------------------

enum Stat : size_t {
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
    kMessagesPosted,
};
static_assert(kMessagesPosted + 1 == SV_MEM_STAT_COUNT);

// One cache line per counter: a message's sender counts what it allocates and
// its receiver what it frees, and neither should stall the other.
struct alignas(64) Counter {
    std::atomic<uint32_t> value{0};
    uint32_t fetch_add(uint32_t delta, std::memory_order order) {
        return value.fetch_add(delta, order);
    }
    uint32_t load(std::memory_order order) const { return value.load(order); }
    bool compare_exchange_weak(uint32_t& expected, uint32_t desired, std::memory_order order) {
        return value.compare_exchange_weak(expected, desired, order);
    }
};

constinit std::array<Counter, SV_MEM_STAT_COUNT> counters{};

void add(Stat stat, int64_t amount) {
    // Modular: a negative amount subtracts. Nothing to add touches nothing,
    // so a thread that only frees never writes the allocation counters.
    if (amount != 0)
        counters[stat].fetch_add(static_cast<uint32_t>(amount), std::memory_order_relaxed);
}

// The in-use figures are derived (allocated - freed) rather than kept: the
// thread that allocates a message block and the one that frees it then each
// write only their own counter.
uint32_t inUse(Stat allocated, Stat freed) {
    return counters[allocated].load(std::memory_order_relaxed) -
           counters[freed].load(std::memory_order_relaxed);
}

void raisePeak(Stat peak, uint32_t now) {
    uint32_t seen = counters[peak].load(std::memory_order_relaxed);
    while (now > seen &&
           !counters[peak].compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

// Raises the peak of an in-use figure that may just have grown. The freed
// counter is written by every thread that frees (a message's receiver), so
// reading it on each allocation would pull its cache line across cores. Freed
// only grows: allocated minus a freed value this thread saw earlier bounds
// the figure from above, and only when that bound passes the peak is the
// counter read again.
void raisePeakAfterGrowth(Stat allocated, Stat freed, Stat peak) {
    [[gnu::tls_model("initial-exec")]] thread_local std::array<uint32_t, SV_MEM_STAT_COUNT>
        seenFreed{};
    const uint32_t nowAllocated = counters[allocated].load(std::memory_order_relaxed);
    if (nowAllocated - seenFreed[freed] <= counters[peak].load(std::memory_order_relaxed)) return;
    seenFreed[freed] = counters[freed].load(std::memory_order_relaxed);
    raisePeak(peak, nowAllocated - seenFreed[freed]);
}

void countHeapResize(int32_t oldSize, int32_t newSize) {
    add(kHeapAllocated, newSize);
    add(kHeapFreed, oldSize);
    if (newSize > oldSize) raisePeakAfterGrowth(kHeapAllocated, kHeapFreed, kHeapPeak);
}

void countPoolResize(int32_t oldSize, int32_t newSize) {
    add(kPoolAllocated, newSize);
    add(kPoolFreed, oldSize);
    if (newSize > oldSize) raisePeakAfterGrowth(kPoolAllocated, kPoolFreed, kPoolPeak);
}

void countPoolBlocks(int32_t change) {
    add(change > 0 ? kPoolBlocksAllocated : kPoolBlocksFreed, 1);
    if (change > 0) raisePeakAfterGrowth(kPoolBlocksAllocated, kPoolBlocksFreed, kPoolBlocksPeak);
}

// ---- The small-block pool --------------------------------------------------

struct Pool {
    // One bit per slot, set while the slot is used. Slots are taken and given
    // back with atomic operations, so a thread allocating and one freeing
    // never wait for each other.
    alignas(64) std::array<std::atomic<uint64_t>, kPoolSlots / 64> used{};
    // Every slot starts 8 bytes into a cache line: its block (slot start + 24)
    // is 16-byte aligned, and the header shares one line with the first 32
    // bytes of the block, so a small block touches a single line.
    alignas(64) std::array<std::byte, 8 + kPoolSlots * kSlotBytes> storage{};

    std::byte* slotStart(int32_t slot) { return storage.data() + 8 + slot * kSlotBytes; }

    bool isUsed(int32_t slot) const {
        return (used[slot / 64].load(std::memory_order_acquire) >> (slot % 64)) & 1;
    }

    // Marks the lowest free slot used and returns it; -1 when all are used.
    int32_t takeLowest() {
        for (size_t word = 0; word < used.size(); ++word) {
            uint64_t bits = used[word].load(std::memory_order_relaxed);
            while (~bits != 0) {
                const int bit = std::countr_one(bits);
                if (used[word].compare_exchange_weak(bits, bits | (uint64_t{1} << bit),
                                                     std::memory_order_acquire,
                                                     std::memory_order_relaxed))
                    return static_cast<int32_t>(word * 64) + bit;
            }
        }
        return -1;
    }

    // Marks a used slot free; false when it was not used (only the first of
    // two racing frees succeeds).
    bool give(int32_t slot) {
        const uint64_t mask = uint64_t{1} << (slot % 64);
        return (used[slot / 64].fetch_and(~mask, std::memory_order_release) & mask) != 0;
    }
};

constinit Pool pool;

bool inPoolArea(const void* block) {
    // Compared as integers: the block may be any address at all.
    const auto address = reinterpret_cast<uintptr_t>(block);
    const auto first = reinterpret_cast<uintptr_t>(pool.slotStart(0));
    return address >= first && address < first + kPoolSlots * kSlotBytes;
}

// The slot of a live pool block; only its address and the slot table are
// looked at.
std::optional<int32_t> usedSlotOf(const void* block) {
    if (!inPoolArea(block)) return std::nullopt;
    const auto offset =
        reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(pool.slotStart(0));
    if (offset % kSlotBytes != kHeaderBytes) return std::nullopt;
    const auto slot = static_cast<int32_t>(offset / kSlotBytes);
    if (!pool.isUsed(slot)) return std::nullopt;
    return slot;
}

void* takePoolSlot(int32_t size, std::string_view tag) {
    const int32_t slot = pool.takeLowest();
    if (slot < 0) return nullptr;
    // Only the caller's bytes are zeroed: the rest of the slot is zeroed when
    // the block grows into it (resizePoolBlock), so no line past them is touched.
    void* block = pool.slotStart(slot) + kHeaderBytes;
    std::memset(block, 0, static_cast<size_t>(size));
    writeHeader(block, tag, slot, size);
    return block;
}

// Returns the freed block's size, or nothing when it is not a live pool block.
std::optional<int32_t> releasePoolSlot(void* block) {
    const auto slot = usedSlotOf(block);
    if (!slot) return std::nullopt;
    const int32_t size = headerOf(block).size;
    if (!pool.give(*slot)) return std::nullopt;
    return size;
}

// ---- The heap ----------------------------------------------------------------
//
// The C heap stands in for a private heap: it needs no creation, so the fatal
// "Heap allocation error" of a heap that cannot be created cannot happen here.

// The live heap blocks, in shards by address, so that a thread allocating
// and another freeing (a message's sender and receiver) rarely meet on a lock.
struct HeapShard {
    std::mutex mutex;
    engine::PointerSet live;
};

struct HeapRegistry {
    static constexpr size_t kShards = 16;
    std::array<HeapShard, kShards> shards;

    HeapShard& shardOf(const void* block) {
        // Heap blocks are 16-byte aligned; the bits above say which shard.
        return shards[(reinterpret_cast<uintptr_t>(block) >> 4) % kShards];
    }
};

// Immortal: other libraries' static destructors may still free blocks.
HeapRegistry& heapRegistry() {
    static Immortal<HeapRegistry> registry;
    return *registry;
}

std::byte* allocationOf(void* block) {
    return static_cast<std::byte*>(block) - kHeapLead;
}

// Small heap blocks live in heap cells (recognised by address, no lock);
// larger ones, and small ones when their cells run out, in the C heap.
uintptr_t cellOf(const void* block) {
    return reinterpret_cast<uintptr_t>(block) - kHeapLead;
}
bool inHeapCells(const void* block) {
    return engine::HeapCells::instance().owns(cellOf(block));
}

void rememberHeapBlock(void* block) {
    HeapShard& heap = heapRegistry().shardOf(block);
    try {
        std::lock_guard lock(heap.mutex);
        heap.live.insert(block);
    } catch (const std::bad_alloc&) {
        allocError("HeapAlloc", nullptr, kHeapLead, ENOMEM);
    }
}

// Takes a block out of the live set; whoever succeeds owns it alone.
bool forgetHeapBlock(const void* block) {
    HeapShard& heap = heapRegistry().shardOf(block);
    std::lock_guard lock(heap.mutex);
    return heap.live.erase(block);
}

std::optional<int32_t> heapBlockSize(void* block) {
    if (inHeapCells(block)) {
        if (!engine::HeapCells::instance().isUsed(cellOf(block))) return std::nullopt;
        return headerOf(block).size;
    }
    HeapShard& heap = heapRegistry().shardOf(block);
    std::lock_guard lock(heap.mutex);
    if (!heap.live.contains(block)) return std::nullopt;
    return headerOf(block).size;
}

void* allocateHeapBlock(int32_t size, std::string_view tag) {
    const size_t bytes = size_t(size) + kHeapLead;
    auto* allocation = static_cast<std::byte*>(engine::HeapCells::instance().take(bytes, bytes));
    if (!allocation) {
        allocation = static_cast<std::byte*>(std::calloc(bytes, 1));
        if (!allocation) allocError("HeapAlloc", nullptr, int64_t{size} + kHeapLead, errno);
        rememberHeapBlock(allocation + kHeapLead);
    }
    void* block = allocation + kHeapLead;
    writeHeader(block, tag, kHeapSlot, size);
    countHeapResize(0, size);
    return block;
}

// ---- Operations ----------------------------------------------------------------

// `size` has been checked and is > 0.
void* allocate(int32_t size, std::string_view tag) {
    if (size <= kPoolPayload) {
        if (void* block = takePoolSlot(size, tag)) {
            countPoolResize(0, size);
            countPoolBlocks(+1);
            return block;
        }
    }
    return allocateHeapBlock(size, tag);
}

void release(void* block, const char* operation) {
    if (inPoolArea(block)) {
        const auto size = releasePoolSlot(block);
        if (!size) return reportInvalidPointer(operation, block);
        countPoolResize(*size, 0);
        countPoolBlocks(-1);
        return;
    }
    if (inHeapCells(block)) {
        // The header is ours to read whatever the pointer: the range is ours.
        const int32_t size = headerOf(block).size;
        if (!engine::HeapCells::instance().give(cellOf(block)))
            return reportInvalidPointer(operation, block);
        countHeapResize(size, 0);
        return;
    }
    if (!forgetHeapBlock(block)) return reportInvalidPointer(operation, block);
    const int32_t size = headerOf(block).size;
    std::free(allocationOf(block));
    countHeapResize(size, 0);
}

// What a pool block held when it left its slot for the heap.
struct EvictedBlock {
    int32_t size = 0;
    std::array<char, kTagBytes> tag{};
    std::array<std::byte, kPoolPayload> contents{};
};

// Resizes a block that lies in the pool area: in its slot, or copied out
// before its slot is given back, so no other thread can take the slot while
// its contents are still needed.
void* resizePoolBlock(void* block, int32_t size, std::string_view tag) {
    EvictedBlock evicted;
    {
        const auto slot = usedSlotOf(block);
        if (!slot) {
            evicted.size = -1;
        } else if (BlockHeader& header = headerOf(block); size <= kPoolPayload) {
            const int32_t oldSize = header.size;
            // A block shrunk earlier may still hold old bytes past its size.
            if (size > oldSize)
                std::memset(static_cast<std::byte*>(block) + oldSize, 0, size - oldSize);
            header.size = size;
            if (!tag.empty()) setTag(header, tag);
            countPoolResize(oldSize, size);
            return block;
        } else {
            // A header overwritten by its owner must not overrun the copy.
            evicted.size = std::clamp(header.size, 0, kPoolPayload);
            std::memcpy(evicted.tag.data(), header.tag, kTagBytes);
            std::memcpy(evicted.contents.data(), block, evicted.size);
            if (!pool.give(*slot)) evicted.size = -1;
        }
    }
    if (evicted.size < 0) {
        reportInvalidPointer("mrealloc", block);
        return nullptr;
    }
    countPoolResize(evicted.size, 0);
    countPoolBlocks(-1);
    const std::string_view oldTag(evicted.tag.data(), strnlen(evicted.tag.data(), kTagBytes));
    void* moved = allocateHeapBlock(size, tag.empty() ? oldTag : tag);
    std::memcpy(moved, evicted.contents.data(), evicted.size);
    return moved;
}

// A block in a heap cell moves to a block of the new size, keeping its
// contents and tag; it stays on the heap.
void* resizeCellBlock(void* block, int32_t size, std::string_view tag) {
    if (!engine::HeapCells::instance().isUsed(cellOf(block))) {
        reportInvalidPointer("mrealloc", block);
        return nullptr;
    }
    const BlockHeader& old = headerOf(block);
    const std::string_view oldTag(old.tag, strnlen(old.tag, kTagBytes));
    void* moved = allocateHeapBlock(size, tag.empty() ? oldTag : tag);
    std::memcpy(moved, block, size_t(std::min(size, old.size)));
    release(block, "mrealloc");
    return moved;
}

// A heap block stays on the heap whatever its new size.
void* resizeHeapBlock(void* block, int32_t size, std::string_view tag) {
    if (inHeapCells(block)) return resizeCellBlock(block, size, tag);
    if (!forgetHeapBlock(block)) {
        reportInvalidPointer("mrealloc", block);
        return nullptr;
    }
    const int32_t oldSize = headerOf(block).size;
    auto* allocation =
        static_cast<std::byte*>(std::realloc(allocationOf(block), size_t(size) + kHeapLead));
    if (!allocation) allocError("HeapReAlloc", block, int64_t{size} + kHeapLead, errno);
    void* resized = allocation + kHeapLead;
    if (size > oldSize) std::memset(static_cast<std::byte*>(resized) + oldSize, 0, size - oldSize);
    BlockHeader& header = headerOf(resized);
    header.size = size;
    if (!tag.empty()) setTag(header, tag);
    rememberHeapBlock(resized);
    countHeapResize(oldSize, size);
    return resized;
}

void* allocateChecked(int32_t size, std::string_view tag) {
    if (size == 0) return nullptr;
    checkSize(size, "HeapAlloc", nullptr);
    return allocate(size, tag);
}

void* resize(void* block, int32_t size, std::string_view tag) {
    if (size == 0) {
        if (block) release(block, "mrealloc");
        return nullptr;
    }
    if (!block) return allocateChecked(size, tag);
    checkSize(size, "HeapReAlloc", block);
    return inPoolArea(block) ? resizePoolBlock(block, size, tag)
                             : resizeHeapBlock(block, size, tag);
}

int32_t sizeOf(const void* block) {
    if (!block) return 0;
    void* mutableBlock = const_cast<void*>(block);
    std::optional<int32_t> size;
    if (inPoolArea(block)) {
        if (usedSlotOf(block)) size = headerOf(mutableBlock).size;
    } else {
        size = heapBlockSize(mutableBlock);
    }
    if (!size) reportInvalidPointer("mgetsize", block);
    return size.value_or(0);
}

void* copyToNewBlock(const void* source, int32_t length, std::string_view tag) {
    void* block = allocateChecked(length, tag);
    // A null source leaves the block zero-filled rather than reading address 0.
    if (block && source) std::memcpy(block, source, length);
    return block;
}

}  // namespace

namespace engine {

void countPostedMessage() {
    add(kMessagesPosted, 1);
}

void* newMessageBlock(const void* data, int32_t length, const char* tag) {
    if (length <= 0) return nullptr;
    return boundaryGuard("malloc", [&] {
        checkSize(length, "HeapAlloc", nullptr);
        void* block = allocateHeapBlock(length, tagView(tag));
        if (data) std::memcpy(block, data, size_t(length));
        return block;
    });
}

}  // namespace engine

}  // namespace sv

// ---- Exported interface --------------------------------------------------------

extern "C" SV_EXPORT void* mallocex(int32_t size, const char* tag) {
    return sv::boundaryGuard("malloc", [&] { return sv::allocateChecked(size, sv::tagView(tag)); });
}

extern "C" SV_EXPORT void* _malloc(int32_t size) {
    return mallocex(size, nullptr);
}

extern "C" SV_EXPORT void* mreallocex(void* block, int32_t size, const char* tag) {
    return sv::boundaryGuard("mrealloc", [&] { return sv::resize(block, size, sv::tagView(tag)); });
}

extern "C" SV_EXPORT void* _mrealloc(void* block, int32_t size) {
    return mreallocex(block, size, nullptr);
}

extern "C" SV_EXPORT void _mfree(void* block) {
    if (!block) return;
    sv::boundaryGuard("mfree", [&] { sv::release(block, "mfree"); });
}

extern "C" SV_EXPORT int32_t _mgetsize(const void* block) {
    return sv::boundaryGuard("mgetsize", [&] { return sv::sizeOf(block); });
}

extern "C" SV_EXPORT int32_t _mdidalloc(void) {
    return 1;
}

extern "C" SV_EXPORT char* strallocex(const char* text, const char* tag) {
    if (!text) return nullptr;
    return sv::boundaryGuard("malloc", [&] {
        const size_t length = std::strlen(text) + 1;  // the terminator too
        if (length > size_t{sv::kMaxSize})
            sv::allocError("HeapAlloc", nullptr, int64_t(length) + sv::kHeapLead, ENOMEM);
        return static_cast<char*>(
            sv::copyToNewBlock(text, static_cast<int32_t>(length), sv::tagView(tag)));
    });
}

extern "C" SV_EXPORT char* _stralloc(const char* text) {
    return strallocex(text, nullptr);
}

extern "C" SV_EXPORT void* varallocex(const void* source, int32_t length, const char* tag) {
    return sv::boundaryGuard("malloc",
                             [&] { return sv::copyToNewBlock(source, length, sv::tagView(tag)); });
}

extern "C" SV_EXPORT void* _varalloc(const void* source, int32_t length) {
    return varallocex(source, length, nullptr);
}

extern "C" SV_EXPORT void _memcpy(void* destination, const void* source, int32_t length) {
    if (length <= 0 || !destination || !source) return;
    std::memmove(destination, source, static_cast<size_t>(length));
    sv::add(sv::kBytesCopied, length);
}

extern "C" SV_EXPORT const int32_t* debugGetMallocStat(void) {
    thread_local std::array<int32_t, SV_MEM_STAT_COUNT> snapshot{};
    for (size_t i = 0; i < snapshot.size(); ++i)
        snapshot[i] = static_cast<int32_t>(sv::counters[i].load(std::memory_order_relaxed));
    snapshot[sv::kHeapInUse] = static_cast<int32_t>(sv::inUse(sv::kHeapAllocated, sv::kHeapFreed));
    snapshot[sv::kPoolInUse] = static_cast<int32_t>(sv::inUse(sv::kPoolAllocated, sv::kPoolFreed));
    snapshot[sv::kPoolBlocksInUse] =
        static_cast<int32_t>(sv::inUse(sv::kPoolBlocksAllocated, sv::kPoolBlocksFreed));
    return snapshot.data();
}

extern "C" SV_EXPORT void debugPrintMemMap(void) {
    sv::boundaryGuard("debugPrintMemMap", [] { sv::debugLine("Memory map disabled"); });
}
