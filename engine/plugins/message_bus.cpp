// The message bus: every message between the host, the engine's threads and
// plug-in instances is posted to a platform queue with a private copy of the
// sender's data in a memory-manager block.
//
// Rules kept here:
// - Every recipient gets its own copy ("msg", "bcastMsg", "bfilterMsg") and
//   frees only that one; a post that fails frees its copy at once, and a
//   message dropped unread (its thread ended) frees its copy too.
// - Broadcasts walk copies of the instance and filter lists taken under their
//   locks, so the main thread may change the lists meanwhile.
// - Receivers read blocks through a size-bounded copy; the unbounded form is
//   kept for plug-ins written against it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/plugins/plugins.h"
#include "platform/boundary_guard.h"
#include "platform/immortal.h"
#include "platform/mutex.h"

namespace sv::engine {

namespace {

static_assert(sizeof(SvMessage) == sizeof(sv::Message));
static_assert(offsetof(SvMessage, lParam) == offsetof(sv::Message, lParam));
static_assert(offsetof(SvMessage, time) == offsetof(sv::Message, time));

struct BroadcastFilter {
    uint32_t message;
    uint32_t target;
};

// Immortal: instance threads may broadcast after main has returned.
struct FilterList {
    Mutex mutex;
    std::vector<BroadcastFilter> entries GUARDED_BY(mutex);
};

FilterList& filterList() {
    static sv::Immortal<FilterList> list;
    return *list;
}

bool carriesBlock(uint32_t message) {
    return message >= SV_MSG_BLOCK_FIRST && message <= SV_MSG_BLOCK_LAST;
}

void postCopy(uintptr_t sender, uint32_t target, uint32_t message, const void* data, int32_t length,
              const char* tag) {
    void* block = newMessageBlock(data, length, tag);
    bool posted = sv::postMessage(target, message, sender, reinterpret_cast<intptr_t>(block));
    countPostedMessage();
    if (!posted) _mfree(block);
}

std::vector<uint32_t> filterTargets(uint32_t message) {
    std::vector<uint32_t> targets;
    FilterList& list = filterList();
    MutexLock lock(list.mutex);
    for (const BroadcastFilter& filter : list.entries)
        if (filter.message == message) targets.push_back(filter.target);
    return targets;
}

void freeDroppedBlock(const sv::Message& message) {
    if (carriesBlock(message.message) && message.lParam)
        _mfree(reinterpret_cast<void*>(message.lParam));
}

// Messages that die in a queue give their blocks back from the moment the
// engine is loaded.
[[maybe_unused]] const bool dropHandlerInstalled = (sv::setDiscardHandler(freeDroppedBlock), true);

}  // namespace

}  // namespace sv::engine

using namespace sv::engine;

extern "C" SV_EXPORT void pluginMsgFrom(uintptr_t sender, uint32_t target, uint32_t message,
                                        const void* data, int32_t length) {
    sv::boundaryGuard("pluginMsg", [&] {
        if (target != 0) {
            postCopy(sender, target, message, data, length, "msg");
            return;
        }
        for (uint32_t instance : instanceThreadIds())
            postCopy(sender, instance, message, data, length, "bcastMsg");
        for (uint32_t filterTarget : filterTargets(message))
            postCopy(sender, filterTarget, message, data, length, "bfilterMsg");
    });
}

extern "C" SV_EXPORT void pluginMsg(uint32_t target, uint32_t message, const void* data,
                                    int32_t length) {
    pluginMsgFrom(sv::currentThreadId(), target, message, data, length);
}

extern "C" SV_EXPORT void pluginMsgX(uint32_t target, uint32_t message) {
    pluginMsg(target, message, nullptr, 0);
}

extern "C" SV_EXPORT void pluginMsgFromX(uintptr_t sender, uint32_t target, uint32_t message) {
    pluginMsgFrom(sender, target, message, nullptr, 0);
}

extern "C" SV_EXPORT int32_t getMsgPrmN(const SvMessage* message, void* destination, int32_t size) {
    if (!message || !destination || size <= 0) return 0;
    auto* out = static_cast<char*>(destination);
    int32_t copied = 0;
    if (message->lParam) {
        const void* block = reinterpret_cast<const void*>(message->lParam);
        copied = std::min(_mgetsize(block), size);
        if (copied > 0) std::memcpy(out, block, static_cast<size_t>(copied));
    }
    std::memset(out + copied, 0, static_cast<size_t>(size - copied));
    return copied;
}

extern "C" SV_EXPORT void getMsgPrm(const SvMessage* message, void* destination) {
    if (!message || !destination || !message->lParam) return;
    const void* block = reinterpret_cast<const void*>(message->lParam);
    int32_t size = _mgetsize(block);
    if (size > 0) std::memcpy(destination, block, static_cast<size_t>(size));
}

extern "C" SV_EXPORT void finishMsg(const SvMessage* message) {
    if (message && message->lParam && carriesBlock(message->message))
        _mfree(reinterpret_cast<void*>(message->lParam));
}

extern "C" SV_EXPORT void addBroadcastFilter(uint32_t target, uint32_t message) {
    sv::boundaryGuard("addBroadcastFilter", [&] {
        FilterList& list = filterList();
        sv::MutexLock lock(list.mutex);
        list.entries.push_back({message, target});
    });
}

extern "C" SV_EXPORT void delBroadcastFilter(uint32_t target, uint32_t message) {
    FilterList& list = filterList();
    sv::MutexLock lock(list.mutex);
    std::erase_if(list.entries, [&](const BroadcastFilter& filter) {
        return filter.message == message && filter.target == target;
    });
}
