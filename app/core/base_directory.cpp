/*
 * Works out the base directory from the executable's folder, going up one more level when that
 * folder is named exactly "bin".
 */
#include "app/core/base_directory.h"

#include "platform/host.h"
#include "platform/path.h"

namespace sv::app {

std::string baseDirectoryOf(const std::string& executablePath) {
    std::string base(sv::path::folderWithoutSeparator(executablePath));
    // For "/opt/sv/bin/sonvel" the folder is "/opt/sv/bin", its name is "bin", and the base
    // becomes "/opt/sv". The comparison is exact, so a folder called "Bin" stays.
    if (sv::path::fileName(base) == "bin")
        base = std::string(sv::path::folderWithoutSeparator(base));
    return base;
}

std::string baseDirectory() {
    return baseDirectoryOf(sv::executablePath());
}

}  // namespace sv::app
