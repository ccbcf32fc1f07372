// visPluginConfig on the test module libraries (test_vis_module.cpp). The
// test holds its own reference to the library, so the module's counters
// outlive the unload inside the call.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "platform/debug_output.h"
#include "platform/library.h"

namespace {

std::string module(const char* name) {
    return std::string(TEST_VIS_MODULES) + "/" + name;
}

TEST(VisPluginConfig, CallsTheModulesConfigOnceWithTheHostsWindowAndInstance) {
    auto library = sv::Library::open(module("two_modules.dll"));
    ASSERT_TRUE(library);
    auto* calls = static_cast<int*>(library->symbol("testVisConfigCalls"));
    auto* configured = static_cast<int*>(library->symbol("testVisConfigModule"));
    auto* parent = static_cast<void**>(library->symbol("testVisConfigParent"));
    auto* instance = static_cast<void**>(library->symbol("testVisConfigInstance"));
    ASSERT_TRUE(calls && configured && parent && instance);

    int window = 0;
    EXPECT_NE(visPluginConfig(module("two_modules.dll").c_str(), 1, &window), 0);
    EXPECT_EQ(*calls, 1);
    EXPECT_EQ(*configured, 1);
    EXPECT_EQ(*parent, &window);
    EXPECT_EQ(*instance, library->handle());

    // No module 2, no module -1: Config does not run.
    EXPECT_EQ(visPluginConfig(module("two_modules.dll").c_str(), 2, &window), 0);
    EXPECT_EQ(visPluginConfig(module("two_modules.dll").c_str(), -1, &window), 0);
    EXPECT_EQ(*calls, 1);
}

TEST(VisPluginConfig, MissingOrBrokenLibrariesAnswerZero) {
    sv::setDebugLogPath("");
    for (const std::string& path : {module("missing.dll"), module("not_a_module.dll"),
                                    module("crashing_getter.dll"), std::string()})
        EXPECT_EQ(visPluginConfig(path.c_str(), 0, nullptr), 0) << path;
    EXPECT_EQ(visPluginConfig(nullptr, 0, nullptr), 0);
}

}  // namespace
