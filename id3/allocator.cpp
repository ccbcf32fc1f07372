// The tag library's allocator for frame data, built like the engine's: every
// block is zero-filled and preceded by a 24-byte header (tag, slot number or -1,
// the caller's size). Blocks of 1..104 bytes take the lowest free slot of a
// 128-slot pool; larger ones, and small ones while the pool is full, come from
// the process heap. No statistics are kept.
//
// Rules kept here:
// - A refused heap request is written to the debug output as
//   "operation: class [message]" and gives null; every caller copes with null
//   (the frame keeps its old data or is dropped). On Linux the process heap is
//   always there, so the "Heap allocation error" exit has no cause to fire.
// - The slot table is guarded by one mutex; slots are recognised by address.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr size_t kTagBytes = 16;
constexpr size_t kSlotBytes = kBlockHeaderBytes + kPoolPayload;
constexpr int32_t kHeapSlot = -1;
constexpr size_t kMaxBlock = std::numeric_limits<int32_t>::max() - kBlockHeaderBytes;

struct BlockHeader {
    char tag[kTagBytes];
    int32_t slot;
    int32_t size;
};
static_assert(sizeof(BlockHeader) == kBlockHeaderBytes);
static_assert(kSlotBytes == 128);

struct Pool {
    std::mutex mutex;
    std::array<bool, kPoolSlots> used{};
    alignas(16) std::array<uint8_t, kPoolSlots * kSlotBytes> slots{};
};

Pool& pool() {
    static Pool instance;
    return instance;
}

std::atomic<HeapAllocFn> heapAlloc{nullptr};

BlockHeader& headerOf(uint8_t* block) {
    return *reinterpret_cast<BlockHeader*>(block - kBlockHeaderBytes);
}

const BlockHeader& headerOf(const uint8_t* block) {
    return *reinterpret_cast<const BlockHeader*>(block - kBlockHeaderBytes);
}

void writeHeader(uint8_t* block, std::string_view tag, int32_t slot, size_t size) {
    BlockHeader& header = headerOf(block);
    copyToBuffer(header.tag, kTagBytes, tag);
    header.slot = slot;
    header.size = static_cast<int32_t>(size);
}

void reportRefusal(size_t size) {
    char message[64];
    std::snprintf(message, sizeof message, "cannot allocate %zu bytes", size);
    debugLine(std::string("malloc: std::bad_alloc [") + message + "]");
}

uint8_t* takeSlot(size_t size, std::string_view tag) {
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    for (size_t slot = 0; slot < kPoolSlots; ++slot) {
        if (p.used[slot]) continue;
        p.used[slot] = true;
        uint8_t* start = p.slots.data() + slot * kSlotBytes;
        std::memset(start, 0, kSlotBytes);
        uint8_t* block = start + kBlockHeaderBytes;
        writeHeader(block, tag, static_cast<int32_t>(slot), size);
        return block;
    }
    return nullptr;
}

uint8_t* takeFromHeap(size_t size, std::string_view tag) {
    HeapAllocFn alloc = heapAlloc.load();
    void* start = size > kMaxBlock ? nullptr
                  : alloc          ? alloc(size + kBlockHeaderBytes)
                                   : std::malloc(size + kBlockHeaderBytes);
    if (!start) {
        reportRefusal(size);
        return nullptr;
    }
    std::memset(start, 0, size + kBlockHeaderBytes);
    uint8_t* block = static_cast<uint8_t*>(start) + kBlockHeaderBytes;
    writeHeader(block, tag, kHeapSlot, size);
    return block;
}

}  // namespace

bool isPoolBlock(const uint8_t* block) noexcept {
    const auto& slots = pool().slots;
    return block >= slots.data() && block < slots.data() + slots.size();
}

uint8_t* allocateBlock(size_t size, std::string_view tag) noexcept {
    if (size == 0) return nullptr;
    if (size <= kPoolPayload) {
        if (uint8_t* block = takeSlot(size, tag)) return block;
    }
    return takeFromHeap(size, tag);
}

void releaseBlock(uint8_t* block) noexcept {
    if (!block) return;
    if (!isPoolBlock(block)) {
        std::free(block - kBlockHeaderBytes);
        return;
    }
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    p.used[static_cast<size_t>(headerOf(block).slot)] = false;
}

size_t blockSize(const uint8_t* block) noexcept {
    return block ? static_cast<size_t>(headerOf(block).size) : 0;
}

std::string_view blockTag(const uint8_t* block) noexcept {
    if (!block) return {};
    const BlockHeader& header = headerOf(block);
    return {header.tag, strnlen(header.tag, kTagBytes)};
}

Block copyToBlock(ByteView bytes, std::string_view tag) noexcept {
    Block block(allocateBlock(bytes.size(), tag));
    if (block) std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

HeapAllocFn setHeapAllocForTesting(HeapAllocFn alloc) {
    return heapAlloc.exchange(alloc);
}

}  // namespace sv::id3
