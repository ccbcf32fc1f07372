// The timer service: one thread sleeping until the earliest due timer. Timers
// are few, so they live in a vector that is scanned. `firing` serialises a
// tick against killTimer, so that no tick is queued after killTimer returns;
// it is recursive because a window target's wake callback, run while a tick is
// posted, may itself start or kill timers.
#include "platform/timer.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/immortal.h"
#include "platform/internal.h"

namespace sv {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
    TargetId target = 0;  // message timer
    uintptr_t timerId = 0;
    std::optional<Event> event;  // event timer
    EventTimerId eventTimerId = 0;
    std::chrono::milliseconds interval{0};
    Clock::time_point due;
};

bool sameTimerTick(const Message& a, const Message& b) {
    return a.message == WM_TIMER && b.message == WM_TIMER && a.wParam == b.wParam;
}

class TimerService {
  public:
    static TimerService& instance() {
        static Immortal<TimerService> service;  // never destroyed
        return *service;
    }

    uintptr_t setTimer(TargetId target, uintptr_t timerId, uint32_t intervalMs) EXCLUDES(mutex_) {
        if (intervalMs == 0 || !detail::findQueue(target)) return 0;
        MutexLock lock(mutex_);
        if (timerId == 0) timerId = ++lastTimerId_;
        Timer timer;
        timer.target = target;
        timer.timerId = timerId;
        timer.interval = std::chrono::milliseconds(intervalMs);
        timer.due = Clock::now() + timer.interval;
        auto found = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) {
            return !t.event && t.target == target && t.timerId == timerId;
        });
        if (found != timers_.end())
            *found = timer;
        else
            timers_.push_back(timer);
        startLocked();
        return timerId;
    }

    bool killTimer(TargetId target, uintptr_t timerId) EXCLUDES(mutex_) {
        std::lock_guard firing(firing_);
        bool removed;
        {
            MutexLock lock(mutex_);
            removed = std::erase_if(timers_, [&](const Timer& t) {
                          return !t.event && t.target == target && t.timerId == timerId;
                      }) > 0;
        }
        if (auto queue = detail::findQueue(target)) {
            Message like;
            like.message = WM_TIMER;
            like.wParam = timerId;
            detail::removeMessages(queue, sameTimerTick, like);
        }
        return removed;
    }

    EventTimerId startEventTimer(const Event& event, uint32_t intervalMs) EXCLUDES(mutex_) {
        if (intervalMs == 0) return 0;
        MutexLock lock(mutex_);
        Timer timer;
        timer.event = event;
        timer.eventTimerId = ++lastEventTimerId_;
        timer.interval = std::chrono::milliseconds(intervalMs);
        timer.due = Clock::now() + timer.interval;
        timers_.push_back(timer);
        startLocked();
        return timer.eventTimerId;
    }

    bool stopEventTimer(EventTimerId id) EXCLUDES(mutex_) {
        std::lock_guard firing(firing_);
        MutexLock lock(mutex_);
        return std::erase_if(timers_,
                             [&](const Timer& t) { return t.event && t.eventTimerId == id; }) > 0;
    }

  private:
    void startLocked() REQUIRES(mutex_) {
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        wakeup_.notifyOne();
    }

    void run() EXCLUDES(mutex_) {
        while (true) fire(waitForDue());
    }

    // Sleeps until a timer is due, then takes the due ones.
    std::vector<Timer> waitForDue() EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        while (true) {
            auto next =
                std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (next == timers_.end()) {
                wakeup_.wait(mutex_);
                continue;
            }
            if (Clock::now() < next->due) {
                const Clock::time_point due = next->due;  // the vector may change while we sleep
                wakeup_.waitUntil(mutex_, due);
                continue;
            }
            return takeDueLocked();
        }
    }

    // Copies the due timers and moves them to their next tick; a timer that
    // fell behind skips the ticks it missed.
    std::vector<Timer> takeDueLocked() REQUIRES(mutex_) {
        std::vector<Timer> due;
        auto now = Clock::now();
        for (Timer& timer : timers_) {
            if (timer.due > now) continue;
            due.push_back(timer);
            timer.due += timer.interval;
            if (timer.due <= now) timer.due = now + timer.interval;
        }
        return due;
    }

    void fire(const std::vector<Timer>& due) EXCLUDES(mutex_) {
        std::lock_guard firing(firing_);
        for (const Timer& timer : due) {
            if (timer.event) {
                if (stillRunning(timer)) timer.event->set();
                continue;
            }
            auto queue = detail::findQueue(timer.target);
            if (!queue) {
                MutexLock lock(mutex_);
                std::erase_if(timers_,
                              [&](const Timer& t) { return !t.event && t.target == timer.target; });
                continue;
            }
            if (!stillRunning(timer)) continue;
            Message tick;
            tick.message = WM_TIMER;
            tick.wParam = timer.timerId;
            detail::postToQueue(queue, tick, sameTimerTick);
        }
    }

    // A timer killed (or restarted) between taking it and firing it stays quiet.
    bool stillRunning(const Timer& fired) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
            return fired.event
                       ? (t.event && t.eventTimerId == fired.eventTimerId)
                       : (!t.event && t.target == fired.target && t.timerId == fired.timerId);
        });
    }

    // Taken before mutex_. Left out of the analysis, which has no notion of
    // a lock taken again by the thread that holds it.
    std::recursive_mutex firing_;
    Mutex mutex_;
    ConditionVariable wakeup_;
    std::vector<Timer> timers_ GUARDED_BY(mutex_);
    bool started_ GUARDED_BY(mutex_) = false;
    // Ids asked for with 0 stay clear of small fixed ids.
    uintptr_t lastTimerId_ GUARDED_BY(mutex_) = 0x10000;
    EventTimerId lastEventTimerId_ GUARDED_BY(mutex_) = 0;
};

}  // namespace

uintptr_t setTimer(TargetId target, uintptr_t timerId, uint32_t intervalMs) {
    return TimerService::instance().setTimer(target, timerId, intervalMs);
}

bool killTimer(TargetId target, uintptr_t timerId) {
    return TimerService::instance().killTimer(target, timerId);
}

EventTimerId startEventTimer(const Event& event, uint32_t intervalMs) {
    return TimerService::instance().startEventTimer(event, intervalMs);
}

bool stopEventTimer(EventTimerId id) {
    return TimerService::instance().stopEventTimer(id);
}

}  // namespace sv
