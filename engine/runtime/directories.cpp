// The installation's directory layout. The base directory is the program's
// folder less a final "bin"; the data directory holds the engine's caches and
// the per-user directory the user's settings and records. A read-only
// installation (a system package) keeps both under $XDG_DATA_HOME/sonvel;
// $SONVEL_HOME names the per-user directory outright.
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/host.h"
#include "platform/path.h"

namespace sv::engine {

std::string baseDirectoryFor(std::string_view executablePath) {
    std::string folder(path::folderWithoutSeparator(executablePath));
    if (path::fileName(folder) == "bin" && folder.size() > 4)
        return std::string(path::folderWithoutSeparator(folder));
    return folder;
}

namespace {

bool writableFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return access(folder.c_str(), W_OK) == 0;
}

}  // namespace

Directories computeDirectories(const std::string& executablePath) {
    Directories dirs;
    dirs.base = baseDirectoryFor(executablePath);
    std::string installed = path::join(dirs.base, "data");
    dirs.data = writableFolder(installed) ? installed : path::join(xdgDataHome(), "sonvel");
    dirs.perUser =
        environmentOr("SONVEL_HOME", path::join(dirs.data, userName() + "@" + hostName()));
    std::error_code error;
    std::filesystem::create_directories(dirs.data, error);
    std::filesystem::create_directories(dirs.perUser, error);
    return dirs;
}

std::string cdDatabaseFolder() {
    const std::string fallback = directories().base + "/cddb";
    char folder[SV_CONFIG_STRING_SIZE];
    configString("cddbDir", folder, fallback.c_str());
    return folder;
}

}  // namespace sv::engine
