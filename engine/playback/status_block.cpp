// Claims on status blocks: which instance may write a block the host shares
// between instances. Rules kept: the instance that opened a file last owns
// the block; an owner that closes its file gives it up; a write checks the
// claim and stores under one lock, so no write of a superseded instance can
// land after the new owner's.
#include <atomic>
#include <unordered_map>

#include "engine/playback/playback.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/shared_field.h"

namespace sv::engine {

namespace {

class Claims {
  public:
    static Claims& instance() {
        static Immortal<Claims> claims;  // decoder threads may write at exit
        return *claims;
    }

    void claim(playStatus* block, uint32_t instance, bool takeOver) {
        MutexLock lock(mutex_);
        auto [entry, added] = owners_.try_emplace(block, instance);
        if (!added && takeOver) entry->second = instance;
    }

    void release(playStatus* block, uint32_t instance) {
        MutexLock lock(mutex_);
        const auto entry = owners_.find(block);
        if (entry != owners_.end() && entry->second == instance) owners_.erase(entry);
    }

    void write(playStatus* block, uint32_t instance, int32_t playStatus::*field, int32_t value) {
        MutexLock lock(mutex_);
        const auto entry = owners_.find(block);
        if (entry == owners_.end() || entry->second != instance) return;
        sv::storeShared(block->*field, value);
    }

  private:
    Mutex mutex_;
    std::unordered_map<playStatus*, uint32_t> owners_ GUARDED_BY(mutex_);
};

}  // namespace

void StatusBlockWriter::attach(playStatus* block) {
    release();
    block_ = block;
    if (block_) Claims::instance().claim(block_, instance_, false);
}

void StatusBlockWriter::takeOver() {
    if (block_) Claims::instance().claim(block_, instance_, true);
}

void StatusBlockWriter::release() {
    if (block_) Claims::instance().release(block_, instance_);
}

void StatusBlockWriter::write(int32_t playStatus::*field, int32_t value) {
    if (block_) Claims::instance().write(block_, instance_, field, value);
}

}  // namespace sv::engine
