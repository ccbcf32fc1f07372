// Threads with a message queue from birth: a Thread's identifier can be
// posted to before its body runs. Priorities use the system's numbers and map
// to nice values; a refused change is not an error.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/export.h"
#include "platform/message_queue.h"

namespace sv {

// The system's thread priorities.
constexpr int kPriorityIdle = -15;
constexpr int kPriorityLowest = -2;
constexpr int kPriorityBelowNormal = -1;
constexpr int kPriorityNormal = 0;
constexpr int kPriorityAboveNormal = 1;
constexpr int kPriorityHighest = 2;
constexpr int kPriorityTimeCritical = 15;

class SV_EXPORT Thread {
  public:
    Thread() = default;
    // Starts `body` on a new thread whose queue already exists.
    explicit Thread(std::function<void()> body);
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    // Does not wait: a thread that is still running goes on by itself.
    ~Thread();

    TargetId id() const;
    bool running() const;
    // Waits up to `timeout` for the thread to end; true when it has ended.
    bool join(std::chrono::milliseconds timeout = kWaitForever);

    struct State;

  private:
    void letGo() noexcept;

    std::shared_ptr<State> state_;
};

// Priorities of the calling thread or of another live thread of this process.
// The requested value is remembered even when the system refuses it.
SV_EXPORT bool setThreadPriority(int priority);
SV_EXPORT bool setThreadPriority(TargetId thread, int priority);
SV_EXPORT int threadPriority(TargetId thread);

// The kernel's id of a live thread (for /proc/self/task), 0 when unknown.
SV_EXPORT pid_t nativeThreadId(TargetId thread);

}  // namespace sv
