// The configuration store's internals that other engine files and the tests
// use: the directory layout and the typed reads with explicit buffer sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sv::engine {

// The base directory of an installation from its program's path: the program's
// folder, without a final "bin" folder. Host paths keep their case.
std::string baseDirectoryFor(std::string_view executablePath);

struct Directories {
    std::string base;     // the installation
    std::string data;     // caches: base/data, or $XDG_DATA_HOME/sonvel when base is read-only
    std::string perUser;  // data/user@host, or $SONVEL_HOME
};

// Computed on first use from the running program's path and the environment;
// the data and per-user folders are created then.
const Directories& directories();

// Works the layout out from a program's path and the environment, and makes
// the data and per-user folders.
Directories computeDirectories(const std::string& executablePath);

// Starts the store afresh: directories from `executablePath` (the running
// program when empty) and the environment, the program's own section, the
// registry backend. For tests and for hosts that move the store.
void resetConfigStore(const std::string& executablePath = {});

// The CD database folder: "cddbDir", by default the installation's "cddb".
std::string cdDatabaseFolder();

std::string configFilePath();
// The record file of a key (lower-cased), or nothing for a key that is no file name.
std::optional<std::string> recordFilePath(std::string_view key);

// The stored text of a key, cut to at most maxBytes bytes on a character
// boundary; nothing when missing or unreadable.
std::optional<std::string> readConfigText(std::string_view key, size_t maxBytes);

// The longest string value a reader gets back.
constexpr size_t kConfigStringMax = 1023;

// A configuration integer: decimal with an optional sign, or hexadecimal
// after "0x"; nothing for anything else or a value outside int32.
std::optional<int32_t> parseConfigInteger(std::string_view text);

}  // namespace sv::engine
