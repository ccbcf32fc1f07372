// "/unreg": undoes the per-user registration. The registration itself (file
// types, the "App Paths" stand-in) comes with the shell-integration work and
// adds its own removals here; a removal that fails is reported, never hidden
// behind exit code 0.
#include "app/shell/shell_integration.h"

#include <filesystem>

#include "platform/host.h"
#include "platform/path.h"

namespace sv::app {

std::string userDesktopEntryPath() {
    return sv::path::join(sv::xdgDataHome(), "applications/sonvel.desktop");
}

bool removeShellIntegration(std::string* error) {
    const std::string entry = userDesktopEntryPath();
    std::error_code failure;
    std::filesystem::remove(entry, failure);
    if (failure) {
        if (error) *error = entry + ": " + failure.message();
        return false;
    }
    return true;
}

}  // namespace sv::app
