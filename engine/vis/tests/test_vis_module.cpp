// Visualisation module libraries for the tests, one variant per build
// (TEST_VIS_MODULE_VARIANT):
//   1  two modules, "Test module one" and "Test module two"; Config counts
//      its calls and keeps what the host set in the module
//   2  a library without winampVisGetHeader
//   3  a getter that writes through a null pointer
//   4  a getter that never returns null, each module with an overlong
//      description that has no terminator within its first 4096 bytes
#include <cstring>

#include "engine/winamp_vis.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

#if TEST_VIS_MODULE_VARIANT == 2

TEST_EXPORT int notAVisualisationModule(void) {
    return 1;
}

#else

namespace {

winampVisModule* getModule(int index);

char headerText[] = "Test modules";
winampVisHeader header = {SV_VIS_HEADER_VERSION, headerText, getModule};

}  // namespace

#if TEST_VIS_MODULE_VARIANT == 1
extern "C" {
__attribute__((visibility("default"))) int testVisConfigCalls = 0;
__attribute__((visibility("default"))) int testVisConfigModule = -1;
__attribute__((visibility("default"))) void* testVisConfigParent = nullptr;
__attribute__((visibility("default"))) void* testVisConfigInstance = nullptr;
}
#endif

namespace {

#if TEST_VIS_MODULE_VARIANT == 1
char oneText[] = "Test module one";
char twoText[] = "Test module two";
winampVisModule modules[2] = {};

void config(winampVisModule* module) {
    ++testVisConfigCalls;
    testVisConfigModule = module == &modules[1] ? 1 : 0;
    testVisConfigParent = module->hwndParent;
    testVisConfigInstance = module->hDllInstance;
}
#endif

#if TEST_VIS_MODULE_VARIANT == 4
char overlong[8192];
winampVisModule endless = {};
#endif

winampVisModule* getModule(int index) {
#if TEST_VIS_MODULE_VARIANT == 3
    *static_cast<volatile int*>(nullptr) = index;
    return nullptr;
#elif TEST_VIS_MODULE_VARIANT == 4
    std::memset(overlong, 'x', sizeof overlong);
    overlong[sizeof overlong - 1] = 0;
    endless.description = overlong;
    (void)index;
    return &endless;
#else
    if (index < 0 || index > 1) return nullptr;
    modules[index].description = index == 0 ? oneText : twoText;
    modules[index].Config = config;
    return &modules[index];
#endif
}

}  // namespace

TEST_EXPORT winampVisHeader* winampVisGetHeader(void) {
    return &header;
}

#endif
