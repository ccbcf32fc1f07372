// An installation for the CD tests: a configuration of its own with the CD
// database in the test's folder, the engine's plug-ins started, and a
// window target that receives what the engine broadcasts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "tests/support/engine_installation.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_messages.h"

namespace sv::test {

class CdFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        makeEngineInstallation(dir);
        setConfigString("cddbDir", dir.file("cddb").c_str());
        configure();
        listener = registerWindowTarget();
        for (uint32_t message : {BC_Pl_Change, BC_CD_Loaded}) addBroadcastFilter(listener, message);
        initPlugins();
    }
    void TearDown() override {
        freePlugins();
        for (uint32_t message : {BC_Pl_Change, BC_CD_Loaded}) delBroadcastFilter(listener, message);
        unregisterWindowTarget(listener);
        setAtomicWriteFaultForTest(-1);
        unsetenv("XDG_CONFIG_HOME");
    }
    // Settings a test needs before the engine starts.
    virtual void configure() {}

    std::string cddbFile(const std::string& name) const { return dir.file("cddb/" + name); }

    void writeRecordFile(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(dir.file("cddb"));
        std::ofstream(cddbFile(name), std::ios::binary) << text;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // What was broadcast so far (waiting up to `wait` for the first).
    std::vector<WindowMessage> takeBroadcasts(std::chrono::milliseconds wait = {}) const {
        std::vector<WindowMessage> taken;
        while (auto message =
                   takeWindowMessage(listener, taken.empty() ? wait : std::chrono::milliseconds{}))
            taken.push_back(std::move(*message));
        return taken;
    }

    static std::string description(const std::string& name) {
        char text[SV_DESC_SIZE];
        desc(name.c_str(), text);
        return text;
    }

    TempDir dir;
    TargetId listener = 0;
};

}  // namespace sv::test
