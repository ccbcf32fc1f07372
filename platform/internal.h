// What the platform layer's own files share: the queue records behind the
// identifiers and the waiter through which one wait covers several events
// and a queue.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "platform/message_queue.h"
#include "platform/mutex.h"

namespace sv::detail {

// A mutex that spins briefly before it sleeps. A queue's lock is held for a
// push or a swap: a poster that finds it taken gets it a moment later, and
// sleeping on it would cost both sides a system call.
class CAPABILITY("mutex") SpinThenSleepMutex {
  public:
    SpinThenSleepMutex() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
#ifdef PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~SpinThenSleepMutex() {
        pthread_mutex_destroy(&mutex_);
    }
    SpinThenSleepMutex(const SpinThenSleepMutex&) = delete;
    SpinThenSleepMutex& operator=(const SpinThenSleepMutex&) = delete;

    void lock() ACQUIRE() {
        pthread_mutex_lock(&mutex_);
    }
    bool try_lock() TRY_ACQUIRE(true) {
        return pthread_mutex_trylock(&mutex_) == 0;
    }
    void unlock() RELEASE() {
        pthread_mutex_unlock(&mutex_);
    }

  private:
    pthread_mutex_t mutex_;
};

// One per waiting thread. Whatever it waits on signals it; the waiter then
// looks again at everything it waits for. Lock order: a queue's or an event's
// mutex may be held while signalling a waiter, never the other way round.
class Waiter {
  public:
    void signal() EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        signaled_ = true;
        wake_.notifyOne();
    }
    // Waits until signalled or the deadline passes; clears the signal.
    void sleep(const std::chrono::steady_clock::time_point* deadline) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        while (!signaled_) {
            if (!deadline)
                wake_.wait(mutex_);
            else if (!wake_.waitUntil(mutex_, *deadline))
                break;
        }
        signaled_ = false;
    }
    void clear() EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        signaled_ = false;
    }

  private:
    Mutex mutex_;
    ConditionVariable wake_;
    bool signaled_ GUARDED_BY(mutex_) = false;
};

// The calling thread's waiter. Queues hold their waiters by shared pointer,
// so a poster may signal one after letting go of the queue's lock.
const std::shared_ptr<Waiter>& currentWaiterPtr();
inline Waiter& currentWaiter() {
    return *currentWaiterPtr();
}

// The messages a taker moved out of a queue in one go, read front to back.
// Its storage goes back to the posting side when the next batch is taken,
// so a busy queue reuses two buffers and allocates nothing per message.
class MessageBatch {
  public:
    bool empty() const { return head_ == messages_.size(); }
    size_t size() const { return messages_.size() - head_; }
    const Message& front() const { return messages_[head_]; }
    void pop_front() { ++head_; }
    auto begin() const { return messages_.begin() + static_cast<ptrdiff_t>(head_); }
    auto end() const { return messages_.end(); }

    // Only when empty: the posted messages become the batch, and `posted`
    // gets this batch's storage back.
    void takeAll(std::vector<Message>& posted) {
        messages_.clear();
        head_ = 0;
        messages_.swap(posted);
    }
    template <class Match>
    void eraseIf(Match&& match) {
        const auto unread = messages_.begin() + static_cast<ptrdiff_t>(head_);
        messages_.erase(std::remove_if(unread, messages_.end(), match), messages_.end());
    }
    std::vector<Message> release() {
        messages_.erase(messages_.begin(), messages_.begin() + static_cast<ptrdiff_t>(head_));
        head_ = 0;
        return std::exchange(messages_, {});
    }

  private:
    std::vector<Message> messages_;
    size_t head_ = 0;
};

// The fields are grouped by who writes them, a cache line or more apart:
// posting threads and the taker meet only on the posting group.
struct Queue {
    TargetId id = 0;
    bool window = false;
    pid_t nativeThreadId = 0;  // kernel id of the owning thread, 0 for windows
    std::function<void()> wake;
    int priority GUARDED_BY(mutex) = 0;  // the thread's priority as the system numbers it

    // Whether `messages` may hold something: set by a post into an empty
    // queue, cleared when a taker moves them out. Read without the lock by a
    // taker that has run dry, so that it takes the lock only to find
    // something; only a hint.
    alignas(64) std::atomic<bool> mayHaveMessages{false};

    alignas(64) SpinThenSleepMutex mutex;
    std::vector<Message> messages GUARDED_BY(mutex);
    std::vector<std::shared_ptr<Waiter>> waiters GUARDED_BY(mutex);
    bool closed GUARDED_BY(mutex) = false;

    // The messages a taker moved out of `messages` in one go, older than all
    // of `messages`. Takers then pop them without touching `mutex`, which the
    // posting threads hold for every post. Lock order: takerMutex, then mutex.
    alignas(64) SpinThenSleepMutex takerMutex;
    MessageBatch taken GUARDED_BY(takerMutex);
};

using QueuePtr = std::shared_ptr<Queue>;

TargetId newTargetId();
QueuePtr findQueue(TargetId id);
const QueuePtr& currentQueue();
// Registers a queue for a thread that is about to start under `id`.
QueuePtr createThreadQueue(TargetId id);
// Binds the calling thread to the queue made for it; closes it at thread exit.
void bindCurrentThread(const QueuePtr& queue);
void unbindCurrentThread();
void closeQueue(const QueuePtr& queue) EXCLUDES(queue->takerMutex, queue->mutex);

// Posts unless `skip` says a like message is already queued (timer coalescing).
bool postToQueue(const QueuePtr& queue, const Message& message,
                 bool (*skip)(const Message& queued, const Message& posted) = nullptr)
    EXCLUDES(queue->takerMutex, queue->mutex);
void removeMessages(const QueuePtr& queue, bool (*match)(const Message&, const Message&),
                    const Message& like) EXCLUDES(queue->takerMutex, queue->mutex);

uint64_t steadyMilliseconds();

}  // namespace sv::detail
