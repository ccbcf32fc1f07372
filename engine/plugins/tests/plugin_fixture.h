// An installation in a temporary folder with the test plug-ins in its
// plugins folder, discovered by initPlugins and shut down after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace sv::test {

class PluginFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setDebugLogPath("");
        namespace fs = std::filesystem;
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        fs::create_directories(dir.file("app/bin"));
        fs::create_directories(dir.file("app/plugins/folder.s"));  // a folder is passed over
        for (auto [built, installed] : {
                 std::pair{TEST_PLUGIN_INPUT, "tinput.s"},
                 std::pair{TEST_PLUGIN_INPUT, "TInput.sss"},  // same name, other case, found later
                 std::pair{TEST_PLUGIN_HIDDEN, "thidden.ss"},
                 std::pair{TEST_PLUGIN_CRASH, "tcrash.s"},
                 std::pair{TEST_PLUGIN_BROKEN, "tbroken.s"},
                 std::pair{TEST_PLUGIN_DECODER, "tdecoder.dec"},
                 std::pair{TEST_PLUGIN_NAMELESS, "tnameless.dec"},
             })
            fs::copy_file(built, dir.file(std::string("app/plugins/") + installed));
        writeFile(dir.file("app/plugins/junk.s"), "not a library");
        engine::resetConfigStore(dir.file("app/bin/sonvel"));
        setConfigMode("Sonvel", 1);
        setConfigString("userExt", ".Mod,.IT");
        initPlugins();
    }
    void TearDown() override {
        freePlugins();
        unsetenv("XDG_CONFIG_HOME");
    }

    DebugCapture debug;  // before initPlugins, so discovery's lines are seen
    TempDir dir;
};

}  // namespace sv::test
