/* The thread of a plug-in instance, made and released by the platform
   library, so that the module that allocates it is the module that frees it:
   a plug-in's comInit creates one and hands it to the engine
   (comInitRec.threadHandle), and the engine waits on it and releases it.
   Plain C, for the published plug-in header. The thread has its message
   queue before svCreatePluginThread returns. */
#pragma once

#include <stdint.h>

#include "platform/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SvPluginThread SvPluginThread;
typedef void (*SvPluginThreadBody)(void* context);

/* Starts body(context) on a new thread and stores its identifier in
   *threadId. Null (and *threadId 0) when no thread could be made; the body
   is not run then. */
SV_EXPORT SvPluginThread* svCreatePluginThread(SvPluginThreadBody body, void* context,
                                               uint32_t* threadId);
/* Waits up to timeoutMs (0xFFFFFFFF: for ever) for the thread to end;
   non-zero when it has ended. */
SV_EXPORT int32_t svJoinPluginThread(SvPluginThread* thread, uint32_t timeoutMs);
/* Lets the handle go without waiting: a thread still running goes on by
   itself. Null is ignored. */
SV_EXPORT void svReleasePluginThread(SvPluginThread* thread);

#ifdef __cplusplus
}  // extern "C"

#include <memory>
#include <utility>

namespace sv {

/* For plug-ins written in C++: starts a callable. The callable is moved to
   the heap of the calling module and destroyed there, by the trampoline
   instantiated in that module, when the body returns. */
template <class Body>
SvPluginThread* startPluginThread(Body body, uint32_t* threadId) {
    auto owned = std::make_unique<Body>(std::move(body));
    SvPluginThread* thread = svCreatePluginThread(
        [](void* context) {
            const std::unique_ptr<Body> run(static_cast<Body*>(context));
            (*run)();
        },
        owned.get(), threadId);
    if (thread) owned.release();  // the thread's body owns it now
    return thread;
}

}  // namespace sv
#endif
