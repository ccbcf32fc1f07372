// visPluginConfig: a module's own configuration dialog, outside a running
// module. The library is loaded for the call only. Everything the module
// does runs under the fault guard: a module that faults is reported and left
// loaded (its code may have left state behind that unloading would turn into
// a later crash), and the call answers 0.
#include "engine/engine.h"
#include "engine/winamp_vis.h"
#include "platform/boundary_guard.h"
#include "platform/library.h"

namespace {

// Config of module `index`: true when it ran to its end.
bool runConfig(sv::Library& library, int32_t index, void* parentWindow) {
    auto getHeader = library.function<winampVisHeader*()>(SV_VIS_GET_HEADER);
    if (!getHeader) return false;
    bool ran = false;
    SvExceptionRecord fault{};
    bool normal = sv::runGuarded(
        [&] {
            winampVisHeader* header = getHeader();
            if (!header || !header->getModule) return;
            winampVisModule* module = header->getModule(index);
            if (!module || !module->Config) return;
            module->hwndParent = parentWindow;
            module->hDllInstance = library.handle();
            module->Config(module);
            ran = true;
        },
        fault);
    if (normal) return ran;
    sv::reportBoundaryFailure("visPluginConfig", fault);
    library.release();
    return false;
}

}  // namespace

extern "C" SV_EXPORT int32_t visPluginConfig(const char* path, int32_t index, void* parentWindow) {
    return sv::boundaryGuard("visPluginConfig", int32_t{0}, [&] {
        if (!path || !*path || index < 0) return int32_t{0};
        auto library = sv::Library::open(path);
        if (!library) return int32_t{0};
        return runConfig(*library, index, parentWindow) ? int32_t{1} : int32_t{0};
    });
}
