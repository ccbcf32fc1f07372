// A tiny module for the library-loading tests. Modules build with hidden
// visibility, so its one entry point is exported explicitly.
#include "platform/export.h"

extern "C" SV_EXPORT int svTestModuleAnswer() {
    return 42;
}
