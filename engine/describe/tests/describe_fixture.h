// An installation for the describe tests: a configuration of its own, the
// real sndfile decoder, the test input plug-in (its file-system hook owns
// names beginning with "test:") and the claimant tda.dec (it claims names
// holding "claim-tda") in the plugins folder, and helpers that make tagged
// files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "id3/id3.h"
#include "platform/debug_output.h"
#include "tests/support/engine_installation.h"
#include "tests/support/temp_dir.h"

namespace sv::test {

class DescribeFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        makeEngineInstallation(dir);
        std::filesystem::create_directories(dir.file("music"));
        installPlugin(dir, SNDFILE_DECODER, "sndfile.dec");
        installPlugin(dir, TEST_PLUGIN_INPUT, "tinput.s");
        // A claimant that logs every question it is asked ("asked tda").
        installPlugin(dir, TEST_CLAIMANT_TDA, "tda.dec");
        initPlugins();
    }
    void TearDown() override {
        freePlugins();
        unsetenv("XDG_CONFIG_HOME");
    }

    // A file of a few bytes of "audio" in the music folder.
    std::string audioFile(const std::string& name) {
        const std::string path = dir.file("music/" + name);
        writeFile(path, std::string(512, '\x55'));
        return path;
    }

    // Appends ID3v2 text frames (identifier, content) in order.
    static void writeId3v2(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& frames) {
        TID3v2* tag = id3v2Create();
        for (const auto& [id, content] : frames)
            id3v2SetStringField(id3v2AddFrame(tag, id.c_str()), "content", content.c_str());
        ASSERT_EQ(id3v2Save(tag, path.c_str(), 0, nullptr), 0);
        id3v2Free(tag);
    }

    static void writeId3v1(const std::string& path, const char* title, const char* artist,
                           uint8_t track) {
        uint8_t tag[128];
        encodeTag(tag, title, artist, "", "", "", track, 255);
        ASSERT_EQ(writeTag(path.c_str(), tag), 0);
    }

    static std::string tagInfo(const std::string& path) {
        char text[SV_TAG_INFO_SIZE + 8];
        std::fill(std::begin(text), std::end(text), '#');
        getTagInfo(path.c_str(), text);
        EXPECT_EQ(text[SV_TAG_INFO_SIZE], '#') << "wrote past the buffer";
        return text;
    }

    TempDir dir;
};

}  // namespace sv::test
