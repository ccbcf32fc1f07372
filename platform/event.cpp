// Events and the wait on "events or a message". A waiting thread registers its
// Waiter with every event (and its queue), then checks them all, then sleeps;
// a set() signals the registered waiters, which check again. Locks are never
// held across objects: each check takes one object's mutex at a time.
#include "platform/event.h"

#include <algorithm>
#include <vector>

#include "platform/internal.h"

namespace sv {

namespace detail {

struct EventState {
    Mutex mutex;
    bool manualReset = false;  // fixed when the event is made
    bool set GUARDED_BY(mutex) = false;
    std::vector<Waiter*> waiters GUARDED_BY(mutex);

    // Takes the signal when it is there (clearing an auto-reset event).
    bool tryTake() {
        MutexLock lock(mutex);
        if (!set) return false;
        if (!manualReset) set = false;
        return true;
    }
    void addWaiter(Waiter* waiter) {
        MutexLock lock(mutex);
        waiters.push_back(waiter);
    }
    void removeWaiter(Waiter* waiter) {
        MutexLock lock(mutex);
        std::erase(waiters, waiter);
    }
};

}  // namespace detail

using detail::EventState;
using detail::Waiter;

Event::Event(Reset reset, bool initiallySet) : state_(std::make_shared<EventState>()) {
    state_->manualReset = reset == Reset::Manual;
    state_->set = initiallySet;
}

void Event::set() const {
    MutexLock lock(state_->mutex);
    state_->set = true;
    for (Waiter* waiter : state_->waiters) waiter->signal();
}

void Event::reset() const {
    MutexLock lock(state_->mutex);
    state_->set = false;
}

bool Event::isSet() const {
    MutexLock lock(state_->mutex);
    return state_->set;
}

bool Event::wait(std::chrono::milliseconds timeout) const {
    return waitForEvents(std::span<const Event>(this, 1), timeout) == 0;
}

int waitForEvents(std::span<const Event> events, std::chrono::milliseconds timeout,
                  bool orMessage) {
    const std::shared_ptr<Waiter>& waiterPtr = detail::currentWaiterPtr();
    Waiter& waiter = *waiterPtr;
    detail::QueuePtr queue = orMessage ? detail::currentQueue() : nullptr;
    const bool forever = timeout < std::chrono::milliseconds(0);
    const auto deadline = std::chrono::steady_clock::now() + (forever ? timeout.zero() : timeout);

    auto ready = [&]() -> int {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].state()->tryTake()) return static_cast<int>(i);
        if (queue) {
            MutexLock takerLock(queue->takerMutex);
            MutexLock lock(queue->mutex);
            if (!queue->taken.empty() || !queue->messages.empty())
                return static_cast<int>(events.size());
        }
        return kWaitTimeout;
    };

    int result = ready();
    if (result != kWaitTimeout || (!forever && timeout.count() == 0)) return result;

    waiter.clear();
    for (const Event& event : events) event.state()->addWaiter(&waiter);
    if (queue) {
        MutexLock lock(queue->mutex);
        queue->waiters.push_back(waiterPtr);
    }
    while ((result = ready()) == kWaitTimeout) {
        if (!forever && std::chrono::steady_clock::now() >= deadline) break;
        waiter.sleep(forever ? nullptr : &deadline);
    }
    for (const Event& event : events) event.state()->removeWaiter(&waiter);
    if (queue) {
        MutexLock lock(queue->mutex);
        std::erase(queue->waiters, waiterPtr);
    }
    return result;
}

}  // namespace sv
