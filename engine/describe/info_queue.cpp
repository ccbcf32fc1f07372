// The queue of information queries and the three exports that fill it.
//
// Callers on any thread push; only the scanner thread takes. The queue's mutex
// guards the items and nothing else, and is held only to add, remove or take
// an item, never while a file is examined or an answer is sent.
#include <utility>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "platform/boundary_guard.h"
#include "platform/immortal.h"

namespace sv::engine {

void InfoQueue::push(InfoQuery query) {
    {
        sv::MutexLock lock(mutex_);
        items_.push_back(std::move(query));
    }
    wake_.set();
}

void InfoQueue::cancel(int32_t playlist) {
    sv::MutexLock lock(mutex_);
    std::erase_if(items_, [playlist](const InfoQuery& item) { return item.playlist == playlist; });
}

std::optional<InfoQuery> InfoQueue::take() {
    sv::MutexLock lock(mutex_);
    if (items_.empty()) return std::nullopt;
    InfoQuery first = std::move(items_.front());
    items_.pop_front();
    return first;
}

void InfoQueue::clear() {
    sv::MutexLock lock(mutex_);
    items_.clear();
}

size_t InfoQueue::size() {
    sv::MutexLock lock(mutex_);
    return items_.size();
}

InfoQueue& infoQueue() {
    // Immortal: engine threads may still queue while the process exits.
    static sv::Immortal<InfoQueue> queue;
    return *queue;
}

void queueEngineInfoQuery(std::string_view fileName) {
    if (fileName.empty()) return;
    infoQueue().push({std::string(fileName), 0, -1, -1});
}

}  // namespace sv::engine

using namespace sv::engine;

// A null or empty name is not queued: its answer would read as an end of batch.
extern "C" SV_EXPORT void queryInfo(const char* fileName, uint32_t requester, int32_t playlist,
                                    int32_t index) {
    sv::boundaryGuard("queryInfo", [&] {
        if (!fileName || !*fileName) return;
        infoQueue().push({fileName, requester, playlist, index});
    });
}

extern "C" SV_EXPORT void finishQueryInfo(uint32_t requester, int32_t playlist) {
    sv::boundaryGuard("finishQueryInfo", [&] {
        infoQueue().push({std::string(), requester, playlist, 0});
    });
}

extern "C" SV_EXPORT void cancelQueryInfo(int32_t playlist) {
    sv::boundaryGuard("cancelQueryInfo", [&] { infoQueue().cancel(playlist); });
}
