// The output stream each playing instance owns, so that one instance can
// start right after another's end (inPlayAfter). Rules kept: an entry is
// added once the stream exists and removed before it is closed, both under
// the table's lock, and a join looks its stream up and hands it to the
// output library under that same lock, so a join never names a stream that
// was closed and reopened for someone else meanwhile. The lock is taken
// before the output library's own.
#include <unordered_map>

#include "engine/playback/playback.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "svdsp/svdsp.h"

namespace sv::engine {

namespace {

class OutputStreams {
  public:
    static OutputStreams& instance() {
        static Immortal<OutputStreams> table;  // instance threads may end at exit
        return *table;
    }

    void add(uint32_t instance, int32_t stream) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        streams_[instance] = stream;
    }

    void remove(uint32_t instance) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        streams_.erase(instance);
    }

    int32_t find(uint32_t instance) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        return findLocked(instance);
    }

    void startAfter(int32_t stream, uint32_t previous) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        outStartAfter(stream, findLocked(previous));
    }

  private:
    int32_t findLocked(uint32_t instance) REQUIRES(mutex_) {
        const auto entry = streams_.find(instance);
        return entry == streams_.end() ? -1 : entry->second;
    }

    Mutex mutex_;
    std::unordered_map<uint32_t, int32_t> streams_ GUARDED_BY(mutex_);
};

}  // namespace

void registerOutputStream(uint32_t instance, int32_t stream) {
    OutputStreams::instance().add(instance, stream);
}

void unregisterOutputStream(uint32_t instance) {
    OutputStreams::instance().remove(instance);
}

int32_t outputStreamOf(uint32_t instance) {
    return OutputStreams::instance().find(instance);
}

void startOutputAfter(int32_t stream, uint32_t previous) {
    OutputStreams::instance().startAfter(stream, previous);
}

}  // namespace sv::engine
