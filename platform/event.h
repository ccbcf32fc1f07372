// Events: auto-reset (a successful wait clears it, one waiter per signal) and
// manual-reset (stays set until reset). An Event is a handle: copies name the
// same event, which lives as long as any copy (a timer may hold one).
#pragma once

#include <chrono>
#include <memory>
#include <span>

#include "platform/export.h"
#include "platform/message_queue.h"

namespace sv {

namespace detail {
struct EventState;
}

class SV_EXPORT Event {
  public:
    enum class Reset { Auto, Manual };
    explicit Event(Reset reset = Reset::Auto, bool initiallySet = false);

    void set() const;
    void reset() const;
    bool isSet() const;
    // True when the event was (or became) set within the time-out.
    bool wait(std::chrono::milliseconds timeout = kWaitForever) const;

    const std::shared_ptr<detail::EventState>& state() const { return state_; }

  private:
    std::shared_ptr<detail::EventState> state_;
};

constexpr int kWaitTimeout = -1;

// One wait on several events and, when `orMessage`, the calling thread's queue.
// Returns the index of an event that is set (an auto-reset event is cleared by
// it), events.size() when a message is waiting in the queue (it stays there),
// or kWaitTimeout. Earlier events win when several are ready.
SV_EXPORT int waitForEvents(std::span<const Event> events, std::chrono::milliseconds timeout,
                            bool orMessage = false);

}  // namespace sv
