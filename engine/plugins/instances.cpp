// Starting and stopping plug-in instances. An instance is a thread that its
// plug-in's comInit creates; its identifier names the instance everywhere.
// comInit returns only when the thread's queue exists, so nothing posted to a
// fresh instance is lost. Stopping posts the quit messages and does not wait;
// shutdown waits for each thread for at most a second and then abandons it.
#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "engine/cd/internal.h"
#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/plugins/registry.h"
#include "engine/runtime/diagnostics.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/thread.h"
#include "svdsp/svdsp.h"

namespace sv::engine {

namespace {

constexpr uint32_t kShutdownWaitMs = 1000;

void* engineModule() {
    static void* module = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(&engineModule), &info) ? info.dli_fbase : nullptr;
    }();
    return module;
}

void postQuit(uint32_t threadId) {
    sv::postMessage(threadId, WM_QUIT);
    sv::postMessage(threadId, CMD_Quit);
}

void forget(PluginRecord& instance) {
    debugDelThread(instance->instanceId);
    delBroadcastFilter(instance->instanceId, BC_Priority);
    // The handle its comInit made; releasing it does not wait.
    svReleasePluginThread(std::exchange(instance->threadHandle, nullptr));
}

}  // namespace

}  // namespace sv::engine

using namespace sv::engine;

extern "C" SV_EXPORT uint32_t startPlugin(const char* name, uint32_t hostParam) {
    pluginRec* plugin = pluginInfoByName(name);
    if (!plugin) return 0;
    PluginRecord instance = newPluginRecord("instanceRec");
    std::memcpy(instance.get(), plugin, sizeof(pluginRec));
    comInitRec init{};
    init.engineModule = engineModule();
    init.hostParam = hostParam;
    init.pluginModule = instance->module;
    init.version = SV_PLUGIN_INTERFACE_VERSION;
    SvExceptionRecord fault{};
    if (!sv::runGuarded([&] { instance->comInit(&init); }, fault)) {
        sv::debugLinef("%s: %s in comInit", instance->name, sv::describeException(fault).c_str());
        return 0;
    }
    if (init.threadId == 0) return 0;
    instance->instanceId = init.threadId;
    instance->threadHandle = init.threadHandle;
    addInstance(std::move(instance));
    return init.threadId;
}

extern "C" SV_EXPORT void stopPlugin(uint32_t instanceId) {
    PluginRecord instance = takeInstance(instanceId);
    if (!instance) return;
    postQuit(instanceId);
    forget(instance);
}

extern "C" SV_EXPORT void freePlugins(void) {
    // The CD monitor and then the scanner end first: the monitor's
    // announcements queue queries, and the scanner asks the decoders, whose
    // records go last.
    cd::stopCdMonitor();
    stopFileScanner();
    // The output goes first: no stream plays while its decoder is stopped,
    // and a file sink is complete before anything else ends.
    outFree();
    std::vector<PluginRecord> instances = takeAllInstances();
    for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
        PluginRecord& instance = *it;
        postQuit(instance->instanceId);
        if (SvPluginThread* thread = instance->threadHandle)
            if (!svJoinPluginThread(thread, kShutdownWaitMs))
                sv::debugLinef("%s: instance %u did not end; abandoned", instance->name,
                               instance->instanceId);
        forget(instance);
    }
    clearRegistry();
    // Lazily written records reach their files before the engine goes.
    sv::boundaryGuard("freePlugins", [] { flushRecordCache(); });
}
