// Host facts. Everything is read on demand: the environment may change between
// calls (tests point the XDG folders at temporary directories).
#include "platform/host.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace sv {

// An empty value counts as unset, so a variable set to "" also yields the fallback.
std::string environmentOr(const char* name, std::string fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

namespace {

// Looked up by the effective user id. The entry lives in getpwuid's own storage and the next such
// call may overwrite it, so callers copy the field they need at once.
const passwd* passwordEntry() {
    return getpwuid(geteuid());
}

// XDG says a relative value must be ignored.
std::string xdgFolder(const char* variable, const char* underHome) {
    // A relative or empty value falls back under the home folder: with HOME=/home/a and
    // XDG_DATA_HOME=data, xdgFolder gives "/home/a/.local/share".
    std::string value = environmentOr(variable, "");
    if (!value.empty() && value.front() == '/') return value;
    return homeFolder() + "/" + underHome;
}

}  // namespace

std::string userName() {
    if (const passwd* entry = passwordEntry(); entry && entry->pw_name && *entry->pw_name)
        return entry->pw_name;
    // The password entry wins over the environment; after it USER, then LOGNAME, then "user".
    return environmentOr("USER", environmentOr("LOGNAME", "user"));
}

std::string hostName() {
    std::array<char, 256> buffer{};
    // Passing one byte less than the buffer keeps its last byte zero, so a name cut short by
    // gethostname still ends.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0 || buffer[0] == '\0') return "localhost";
    std::string name(buffer.data());
    // Drops the domain, as "box.example.org" gives "box"; a leading dot (dot == 0) leaves the name
    // whole.
    if (auto dot = name.find('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string homeFolder() {
    std::string home = environmentOr("HOME", "");
    if (!home.empty()) return home;
    if (const passwd* entry = passwordEntry(); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

std::string xdgConfigHome() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}
std::string xdgDataHome() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}
std::string xdgStateHome() {
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}
std::string xdgCacheHome() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}
std::string xdgRuntimeDir() {
    std::string value = environmentOr("XDG_RUNTIME_DIR", "");
    // Unlike the other XDG folders there is no fallback under the home folder.
    return !value.empty() && value.front() == '/' ? value : std::string();
}

}  // namespace sv
