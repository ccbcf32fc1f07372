/*
 * Checks plug-in discovery, lookups, the supported-extension list, the instance life cycle,
 * shutdown and file-system dispatch. Each test runs against the fixture's temporary installation,
 * which initPlugins has already scanned. Debug lines from discovery are captured, so the tests can
 * check why a file was passed over. Tests that start instances or register windows clean them up
 * before they end, or leave the rest to freePlugins.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/plugins/registry.h"
#include "engine/plugins/tests/plugin_fixture.h"
#include "platform/message_queue.h"
#include "platform/thread.h"

namespace {

using namespace std::chrono_literals;
using Registry = sv::test::PluginFixture;

// Reads every plug-in by index, in registration order.
std::vector<std::string> pluginNames() {
    std::vector<std::string> names;
    for (int i = 0; i < pluginCount(); ++i) names.push_back(pluginInfoByNum(i)->name);
    return names;
}

// Built-ins come first, then the libraries. "tinput" appears twice because its second file has the
// same name in another case, and only one decoder remains because the nameless one was rejected.
TEST_F(Registry, DiscoveryFindsDecodersBuiltinsAndLibrariesInOrder) {
    EXPECT_EQ(pluginNames(),
              (std::vector<std::string>{"vis", "winampvis", "cdaudio", "decode", "insampler",
                                        "tinput", "thidden", "tinput"}));
    ASSERT_EQ(decoderCount(), 1);
    const pluginRec* decoder = decoderInfoByNum(0);
    EXPECT_STREQ(decoder->fileName, "tdecoder.dec");
    EXPECT_STREQ(decoder->description, "Test decoder");
    EXPECT_EQ(decoder->kindFlags, SV_PLUGIN_DECODER);
    EXPECT_STREQ(decoder->extensions, ".tdc,.td2");

    const pluginRec* input = pluginInfoByName("TINPUT");
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->fileName, "tinput.s");  // the first one found wins
    EXPECT_STREQ(input->description, "Test input");
    EXPECT_EQ(input->kindFlags, SV_PLUGIN_INPUT);
    EXPECT_STREQ(input->extensions, ".tst,.TS2");
    EXPECT_STREQ(input->secondList, "second");
    // inputTail is copied byte for byte from the plug-in's inInfoRec.
    EXPECT_EQ(input->inputTail[15], 0xAB);
    EXPECT_NE(input->module, nullptr);
    EXPECT_NE(input->fsControl, nullptr);

    // The built-in decode plug-in carries the joined extension lists of all decoders.
    const pluginRec* decode = pluginInfoByName("decode");
    EXPECT_STREQ(decode->description, "Decoder");
    EXPECT_EQ(decode->kindFlags, SV_PLUGIN_INPUT | SV_PLUGIN_HIDDEN);
    EXPECT_STREQ(decode->extensions, ".tdc,.td2");
    EXPECT_EQ(decode->module, nullptr);
    EXPECT_STREQ(pluginInfoByName("cdaudio")->extensions, ".cda");
    EXPECT_EQ(pluginInfoByName("winampvis")->kindFlags, SV_PLUGIN_VISUAL | SV_PLUGIN_HIDDEN);

    // What was passed over, and why.
    EXPECT_TRUE(debug.contains("tnameless.dec is not a valid plugin"));
    EXPECT_TRUE(debug.contains("tbroken.s is not a valid plugin"));
    EXPECT_TRUE(debug.contains("tcrash.s: Access violation [write of address 00000010]"));
    EXPECT_FALSE(debug.contains("junk.s"));  // not loadable: silently skipped
}

// With 8 plug-ins the reported range is 0..7. With no instances it is 0..-1.
TEST_F(Registry, LookupsOutOfRangeReportAndReturnNull) {
    EXPECT_EQ(pluginInfoByNum(-1), nullptr);
    EXPECT_TRUE(debug.contains("pluginInfo argument -1 not in valid range 0..7"));
    EXPECT_EQ(instanceInfoByNum(0), nullptr);
    EXPECT_TRUE(debug.contains("instanceInfo argument 0 not in valid range 0..-1"));
    EXPECT_EQ(pluginInfoByName("nothing"), nullptr);
    EXPECT_EQ(instanceInfoById(12345), nullptr);
}

// The order is cdaudio, the decoder, both tinput files, the user's ".Mod,.IT" in lower case, then
// the playlists. Emptying userExt drops two of the 12 entries.
TEST_F(Registry, SupportedExtensionsEndWithTheUsersAndThePlaylists) {
    auto extensions = sv::engine::supportedExtensions();
    EXPECT_EQ(extensions,
              (std::vector<std::string>{".cda", ".tdc", ".td2", ".tst", ".ts2", ".tst", ".ts2",
                                        ".mod", ".it", ".m3u", ".pls", ".aap"}));
    setConfigString("userExt", "");
    reloadSuppExt();
    EXPECT_EQ(sv::engine::supportedExtensions().back(), ".aap");
    EXPECT_EQ(sv::engine::supportedExtensions().size(), 10u);
}

// Name lookups ignore case, so both starts use the same plug-in, and each start gets its own id.
TEST_F(Registry, InstancesStartAndStop) {
    sv::TargetId host = sv::registerWindowTarget();
    uint32_t first = startPlugin("tinput", host);
    uint32_t second = startPlugin("TINPUT", host);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(instanceCount(), 2);
    // Instances are appended, so a name lookup returns the older one.
    EXPECT_EQ(instanceInfoByName("tinput")->instanceId, first);  // the older one
    const pluginRec* instance = instanceInfoById(second);
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(instance->fileName, "tinput.s");
    EXPECT_NE(instance->threadHandle, nullptr);

    EXPECT_EQ(startPlugin("missing", host), 0u);
    stopPlugin(424242);  // not an instance: nothing happens
    EXPECT_EQ(instanceCount(), 2);

    stopPlugin(first);
    EXPECT_EQ(instanceCount(), 1);
    EXPECT_EQ(instanceInfoById(first), nullptr);
    // Polls for up to 2 s, 200 steps of 10 ms, for the ended thread's queue to disappear.
    for (int i = 0; i < 200 && sv::targetExists(first); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(sv::targetExists(first));  // its thread ended on the quit messages
    sv::unregisterWindowTarget(host);
}

// A broadcast to target 0 reaches every instance, and the vis thread reads its priority again from
// the configuration.
TEST_F(Registry, BuiltinInstancesRegisterWithTheDiagnosticsAndQuit) {
    uint32_t vis = startPlugin("vis", 0);
    ASSERT_NE(vis, 0u);
    char name[64];
    debugGetThreadName(vis, name, sizeof name);
    EXPECT_STREQ(name, "Visualizer");
    EXPECT_EQ(sv::threadPriority(vis), 2);  // vis_priority

    setConfigInt("vis_priority", 1);
    pluginMsgX(0, BC_Priority);  // re-read on the broadcast
    for (int i = 0; i < 200 && sv::threadPriority(vis) != 1; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(sv::threadPriority(vis), 1);

    stopPlugin(vis);
    // After the stop, the thread's name reads back as its id in decimal.
    debugGetThreadName(vis, name, sizeof name);
    EXPECT_EQ(std::string(name), std::to_string(vis));
}

// thidden does not end on the quit messages, so shutdown waits for it. The bounds allow for timer
// slack, and both lists are empty afterwards.
TEST_F(Registry, ShutdownWaitsAtMostASecondForAStuckInstance) {
    ASSERT_NE(startPlugin("thidden", 0), 0u);
    ASSERT_NE(startPlugin("tinput", 0), 0u);
    auto start = std::chrono::steady_clock::now();
    freePlugins();
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(instanceCount(), 0);
    EXPECT_EQ(pluginCount(), 0);
    EXPECT_TRUE(debug.contains("thidden: instance"));
}

// The test plug-in claims names that start with "test:". A name that every hook declines gives
// SV_NOT_MINE.
TEST_F(Registry, FileSystemControlGoesToTheFirstPluginThatClaimsTheName) {
    fsControlRec record{};
    record.name = "test:anything";
    record.operation = 1;
    EXPECT_EQ(fsControl(&record), SV_OK);
    EXPECT_STREQ(record.description, "from the test plug-in");

    record.name = "/music/a.mp3";
    std::strcpy(record.description, "left over");
    EXPECT_EQ(fsControl(&record), SV_NOT_MINE);
    EXPECT_STREQ(record.description, "");  // cleared for every operation but 2

    record.operation = 2;
    std::strcpy(record.description, "kept");
    EXPECT_EQ(fsControl(&record), SV_NOT_MINE);
    EXPECT_STREQ(record.description, "kept");
}

}  // namespace
