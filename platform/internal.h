// What the platform layer's own files share: the queue records behind the
// identifiers and the waiter through which one wait covers several events
// and a queue.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/message_queue.h"

namespace sv::detail {

// One per waiting thread. Whatever it waits on signals it; the waiter then
// looks again at everything it waits for. Lock order: a queue's or an event's
// mutex may be held while signalling a waiter, never the other way round.
class Waiter {
public:
    void signal() {
        std::lock_guard lock(mutex_);
        signaled_ = true;
        cv_.notify_one();
    }
    // Waits until signalled or the deadline passes; clears the signal.
    void sleep(const std::chrono::steady_clock::time_point* deadline) {
        std::unique_lock lock(mutex_);
        if (deadline)
            cv_.wait_until(lock, *deadline, [&] { return signaled_; });
        else
            cv_.wait(lock, [&] { return signaled_; });
        signaled_ = false;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        signaled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signaled_ = false;
};

// The calling thread's waiter. Queues hold their waiters by shared pointer,
// so a poster may signal one after letting go of the queue's lock.
const std::shared_ptr<Waiter>& currentWaiterPtr();
inline Waiter& currentWaiter() { return *currentWaiterPtr(); }

struct Queue {
    TargetId id = 0;
    bool window = false;
    pid_t nativeThreadId = 0;  // kernel id of the owning thread, 0 for windows
    std::function<void()> wake;

    std::mutex mutex;
    std::deque<Message> messages;
    std::vector<std::shared_ptr<Waiter>> waiters;
    bool closed = false;

    // The messages a taker moved out of `messages` in one go, older than all
    // of `messages`. Takers then pop them without touching `mutex`, which the
    // posting threads hold for every post. Lock order: takerMutex, then mutex.
    std::mutex takerMutex;
    std::deque<Message> taken;
    int priority = 0;  // the thread's priority as the system numbers it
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
void closeQueue(const QueuePtr& queue);

// Posts unless `skip` says a like message is already queued (timer coalescing).
bool postToQueue(const QueuePtr& queue, const Message& message,
                 bool (*skip)(const Message& queued, const Message& posted) = nullptr);
void removeMessages(const QueuePtr& queue, bool (*match)(const Message&, const Message&),
                    const Message& like);

uint64_t steadyMilliseconds();

}  // namespace sv::detail
