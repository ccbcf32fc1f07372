// The plug-in thread handle: an sv::Thread that lives in this library's heap
// from svCreatePluginThread to svReleasePluginThread.
#include "platform/plugin_thread.h"

#include <chrono>
#include <memory>

#include "platform/boundary_guard.h"
#include "platform/thread.h"

// The handle holds the sv::Thread by value; it is made with make_unique in svCreatePluginThread
// and deleted by the unique_ptr in svReleasePluginThread, so both the allocation and the free
// happen in this library.
struct SvPluginThread {
    sv::Thread thread;
};

extern "C" SV_EXPORT SvPluginThread* svCreatePluginThread(SvPluginThreadBody body, void* context,
                                                          uint32_t* threadId) {
    // Cleared first so the caller reads 0 on every path that makes no thread, including a null
    // body.
    if (threadId) *threadId = 0;
    if (!body) return nullptr;
    return sv::boundaryGuard("svCreatePluginThread", static_cast<SvPluginThread*>(nullptr), [&] {
        auto made = std::make_unique<SvPluginThread>(
            SvPluginThread{sv::Thread([body, context] { body(context); })});
        if (threadId) *threadId = made->thread.id();
        return made.release();  // the caller's until svReleasePluginThread
    });
}

extern "C" SV_EXPORT int32_t svJoinPluginThread(SvPluginThread* thread, uint32_t timeoutMs) {
    // A null handle reports 1, the same answer as a thread that has ended.
    if (!thread) return 1;
    // Only UINT32_MAX means waiting for ever; every other value, 0 included, is a bounded wait in
    // milliseconds.
    const auto timeout =
        timeoutMs == UINT32_MAX ? sv::kWaitForever : std::chrono::milliseconds(timeoutMs);
    return sv::boundaryGuard("svJoinPluginThread", int32_t{0},
                             [&] { return thread->thread.join(timeout) ? 1 : 0; });
}

extern "C" SV_EXPORT void svReleasePluginThread(SvPluginThread* thread) {
    // Deleting null does nothing, so a null handle is ignored.
    const std::unique_ptr<SvPluginThread> released(thread);
}
