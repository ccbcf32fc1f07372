// Threads and priorities. A Thread's state is shared with the running thread,
// so either may end first. Priorities: idle uses SCHED_IDLE, the others nice
// values from 10 (lowest) to -15 (time critical); raising needs rights the
// user may lack, and then only the remembered value changes.
#include "platform/thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "platform/event.h"
#include "platform/internal.h"

namespace sv {

struct Thread::State {
    detail::QueuePtr queue;
    Event finished{Event::Reset::Manual};
    std::thread thread GUARDED_BY(joinMutex);
    Mutex joinMutex;
};

Thread::Thread(std::function<void()> body) : state_(std::make_shared<State>()) {
    state_->queue = detail::createThreadQueue(detail::newTargetId());
    auto state = state_;
    Event started{Event::Reset::Manual};
    state_->thread = std::thread([state, started, body = std::move(body)] {
        detail::bindCurrentThread(state->queue);
        started.set();
        body();
        // Close the queue before anyone learns that the thread ended, so a
        // joiner never sees a live identifier of a dead thread.
        detail::unbindCurrentThread();
        state->finished.set();
    });
    // The kernel id is known once the thread runs; callers may ask for it at once.
    started.wait();
}

Thread::Thread(Thread&&) noexcept = default;
Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        letGo();
        state_ = std::move(other.state_);
    }
    return *this;
}

Thread::~Thread() {
    letGo();
}

// A thread that has ended is joined; one still running goes on by itself.
void Thread::letGo() noexcept {
    if (!state_) return;
    {
        MutexLock lock(state_->joinMutex);
        if (state_->thread.joinable()) {
            if (state_->finished.isSet())
                state_->thread.join();
            else
                state_->thread.detach();
        }
    }
    state_.reset();
}

TargetId Thread::id() const {
    return state_ ? state_->queue->id : 0;
}

bool Thread::running() const {
    return state_ && !state_->finished.isSet();
}

bool Thread::join(std::chrono::milliseconds timeout) {
    if (!state_) return true;
    if (!state_->finished.wait(timeout)) return false;
    MutexLock lock(state_->joinMutex);
    if (state_->thread.joinable()) state_->thread.join();
    return true;
}

namespace {

int niceFor(int priority) {
    switch (priority) {
        case kPriorityLowest:
            return 10;
        case kPriorityBelowNormal:
            return 5;
        case kPriorityAboveNormal:
            return -5;
        case kPriorityHighest:
            return -10;
        case kPriorityTimeCritical:
            return -15;
        default:
            return 0;
    }
}

bool applyPriority(pid_t tid, int priority) {
    sched_param param{};
    if (priority == kPriorityIdle) return sched_setscheduler(tid, SCHED_IDLE, &param) == 0;
    int policy = sched_getscheduler(tid);
    if (policy == SCHED_IDLE || policy == SCHED_BATCH) sched_setscheduler(tid, SCHED_OTHER, &param);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceFor(priority)) == 0;
}

}  // namespace

bool setThreadPriority(int priority) {
    return setThreadPriority(currentThreadId(), priority);
}

bool setThreadPriority(TargetId thread, int priority) {
    detail::QueuePtr queue = detail::findQueue(thread);
    if (!queue || queue->window) return false;
    {
        MutexLock lock(queue->mutex);
        queue->priority = priority;
    }
    return applyPriority(queue->nativeThreadId, priority);
}

int threadPriority(TargetId thread) {
    detail::QueuePtr queue = detail::findQueue(thread);
    if (!queue) return kPriorityNormal;
    MutexLock lock(queue->mutex);
    return queue->priority;
}

pid_t nativeThreadId(TargetId thread) {
    detail::QueuePtr queue = detail::findQueue(thread);
    return queue && !queue->window ? queue->nativeThreadId : 0;
}

}  // namespace sv
