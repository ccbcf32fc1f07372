// An installation of the engine in a test's folder, as the program finds its
// own: <folder>/app/bin/sonvel is the program, <folder>/app/plugins the
// plug-ins folder (empty: a test copies in what it needs before initPlugins),
// and the configuration is the test's own (XDG_CONFIG_HOME in the folder,
// section "Sonvel"). Debug output goes nowhere.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "tests/support/temp_dir.h"

namespace sv::test {

inline void makeEngineInstallation(const TempDir& dir) {
    sv::setDebugLogPath("");
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    std::filesystem::create_directories(dir.file("app/bin"));
    std::filesystem::create_directories(dir.file("app/plugins"));
    engine::resetConfigStore(dir.file("app/bin/sonvel"));
    setConfigMode("Sonvel", 1);
}

// Copies a built plug-in library into the installation under `name`.
inline void installPlugin(const TempDir& dir, const std::string& library, const std::string& name) {
    std::filesystem::copy_file(library, dir.file("app/plugins/" + name),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace sv::test
