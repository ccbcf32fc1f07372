// The visualisation modules a user can start: every library of base/vis that
// exports winampVisGetHeader, and the modules its getter hands out. Listing
// loads each library under the fault guard and unloads it again, so a module
// that crashes while asked is left out. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace sv::app {

struct VisModule {
    std::string file;         // the library's file name inside the folder
    int32_t index = 0;        // the module number the getter gave it under
    std::string description;  // the module's own description
};

// The folder of the modules in the installation at `baseDirectory`: vis/.
std::string visModuleFolder(std::string_view baseDirectory);

// The modules of every library in `folder`, in file-name order, each
// library's modules in getter order.
std::vector<VisModule> listVisModules(const std::string& folder);

// A name a command may pass on as a module library: a plain file name (no
// separator, not "." or "..", shorter than 260 bytes with the folder) of a
// regular file in `folder`. Anything else names no module.
bool isVisModuleName(const std::string& folder, std::string_view name);

// The record that starts module `module` of library `name` in the Winamp
// host: the library's full path in `folder` (empty `name`: stop), the module
// and the host's window. `name` must have passed isVisModuleName.
visModuleSelect moduleSelection(const std::string& folder, std::string_view name, int32_t module,
                                int32_t hostWindow);

}  // namespace sv::app
