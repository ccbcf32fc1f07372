// Timers. A message timer puts WM_TIMER (wParam = the timer's id) into a
// thread's or window target's queue every interval; like the system's window
// timers, at most one WM_TIMER per timer waits in a queue, so a busy receiver
// gets one tick, not a backlog. A periodic event timer sets an event instead
// (the visualisers' frame clock). Both run on one service thread.
#pragma once

#include <cstdint>

#include "platform/event.h"
#include "platform/export.h"
#include "platform/message_queue.h"

namespace sv {

// Starts or restarts a timer for `target`. A timerId of 0 asks for a new id.
// Returns the timer's id, or 0 when the target does not exist or the interval is 0.
SV_EXPORT uintptr_t setTimer(TargetId target, uintptr_t timerId, uint32_t intervalMs);
// Stops the timer and removes its WM_TIMER still waiting in the queue.
SV_EXPORT bool killTimer(TargetId target, uintptr_t timerId);

using EventTimerId = uint64_t;
SV_EXPORT EventTimerId startEventTimer(const Event& event, uint32_t intervalMs);
SV_EXPORT bool stopEventTimer(EventTimerId id);

}  // namespace sv
