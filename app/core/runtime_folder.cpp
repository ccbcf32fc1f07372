// The runtime folder of one user's running copy. Other users must not be able
// to place a socket or lock file where ours is expected, so the folder is
// checked after it is made: a real folder (no link), owned by us, mode 0700.
#include "app/core/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sv::app {

namespace {

std::string baseFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/sonvel";
    return "/tmp/sonvel-" + std::to_string(getuid());
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool privateFolder(const std::string& folder, std::string* error) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(error, folder + ": " + std::strerror(errno));
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return fail(error, folder + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return fail(error, folder + " is not a folder");
    if (info.st_uid != getuid()) return fail(error, folder + " belongs to another user");
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return fail(error, folder + ": cannot make it private");
    return true;
}

}  // namespace

std::optional<std::string> runtimeFolder(std::string* error) {
    std::string folder = baseFolder();
    if (!privateFolder(folder, error)) return std::nullopt;
    return folder;
}

std::string lockFilePath(const std::string& folder) {
    return folder + "/Sonvel_prg_mutex";
}

std::string requestSocketPath(const std::string& folder) {
    return folder + "/SVWindow";
}

}  // namespace sv::app
