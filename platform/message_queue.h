// Message queues. Every thread gets a queue on demand, and a window target (the
// program's main window, a test's stand-in) gets one when it registers. Threads
// and window targets are named by identifiers from one 32-bit space that is
// never reused within a run, so a post can never reach the wrong receiver.
// Posting never blocks; a post to a target that is gone, or whose queue holds
// kMaxQueuedMessages, fails and the caller keeps what it sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/export.h"

namespace sv {

using TargetId = uint32_t;  // 0 names nobody

constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_USER = 0x0400;

constexpr size_t kMaxQueuedMessages = 65536;

// A negative time-out waits without limit.
constexpr std::chrono::milliseconds kWaitForever{-1};

struct Message {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    TargetId target = 0;  // the queue it was posted to
    uint64_t time = 0;    // milliseconds of the steady clock when it was posted
};

// The calling thread's identifier; its queue is created on the first call.
SV_EXPORT TargetId currentThreadId();

SV_EXPORT bool postMessage(TargetId target, uint32_t message, uintptr_t wParam = 0,
                           intptr_t lParam = 0);

// Taking from the calling thread's queue, in the order messages arrived.
// getMessage waits for a message and returns false when it is WM_QUIT.
SV_EXPORT bool getMessage(Message& out);
SV_EXPORT bool peekMessage(Message& out, bool remove = true);
SV_EXPORT bool waitMessage(Message& out, std::chrono::milliseconds timeout);

// Window targets. `wake` runs on the posting thread after each message is
// queued; it must only arrange for the owner to drain the queue (a Qt bridge
// posts an event to its main loop). Unregistering drops what is still queued.
SV_EXPORT TargetId registerWindowTarget(std::function<void()> wake = {});
SV_EXPORT void unregisterWindowTarget(TargetId target);
SV_EXPORT bool takeTargetMessage(TargetId target, Message& out,
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

SV_EXPORT bool targetExists(TargetId target);
SV_EXPORT bool isWindowTarget(TargetId target);
SV_EXPORT size_t queuedMessageCount(TargetId target);

// Removes every message waiting in the calling thread's queue; each goes
// through the discard handler. Returns how many there were.
SV_EXPORT size_t discardMessages();

// Called for every message that is dropped unread (its queue was discarded or
// died with its thread), so that the owner of the message's data can free it.
// The engine installs one for its message blocks.
using DiscardHandler = void (*)(const Message& message);
SV_EXPORT void setDiscardHandler(DiscardHandler handler);

}  // namespace sv
