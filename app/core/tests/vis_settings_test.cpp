// The visualiser's settings record: the host's defaults, "visData" stored
// and read back, and stored bytes that are not a whole record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/core/session.h"
#include "app/core/vis_settings.h"
#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace {

// Both environment variables point into the temporary folder before Session::useProgramSettings
// runs, so that call sees them.
class VisSettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.file("home"));
        setenv("SONVEL_HOME", dir_.file("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
        sv::app::Session::useProgramSettings();
    }
    sv::test::TempDir dir_;
};

// memcmp checks every byte of the record. Any differing field fails the comparison, including
// array elements and bytes of bitmapDir past its terminator.
bool sameRecord(const visSettings& a, const visSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(VisSettings, DefaultsAreTheHostsAndTheRestIsZero) {
    visSettings expected{};
    expected.mode = 1;
    expected.scopeFade = 16;
    expected.specFall = 24;
    expected.peaks = 5;
    expected.bars = 256;
    EXPECT_TRUE(sameRecord(sv::app::defaultVisSettings(), expected));
}

TEST_F(VisSettingsStore, AppliedSettingsAreStoredAndReadBack) {
    // With nothing stored yet, loading gives the defaults.
    EXPECT_TRUE(sameRecord(sv::app::loadVisSettings(), sv::app::defaultVisSettings()));
    visSettings settings = sv::app::defaultVisSettings();
    settings.mode = 0;
    settings.specFall = 18;
    settings.scopeColors[2] = 0x0000FF;
    std::strcpy(settings.bitmapDir, "/usr/share/sonvel/skins/graphite");
    // applyVisSettings writes "visData" first and only then looks for a running "vis" instance, so
    // finding none does not stop the write.
    sv::app::applyVisSettings(settings);  // no "vis" instance runs: stored all the same
    EXPECT_TRUE(sameRecord(sv::app::loadVisSettings(), settings));
}

TEST_F(VisSettingsStore, AShortRecordGivesTheDefaultsAndAFolderIsAlwaysTerminated) {
    // 100 bytes are not a whole record. The configRec call in loadVisSettings fails, and the
    // defaults come back instead of a partly filled record.
    const std::string shortRecord(100, '\x7f');
    setConfigRec("visData", shortRecord.data(), static_cast<int32_t>(shortRecord.size()));
    EXPECT_TRUE(sameRecord(sv::app::loadVisSettings(), sv::app::defaultVisSettings()));

    visSettings unterminated = sv::app::defaultVisSettings();
    // bitmapDir is filled with no terminator. Loading overwrites its last byte with 0, so strlen
    // is the size minus one, and bars staying 256 shows the rest of the record was kept.
    std::memset(unterminated.bitmapDir, 'a', sizeof unterminated.bitmapDir);
    setConfigRec("visData", &unterminated, sizeof unterminated);
    visSettings loaded = sv::app::loadVisSettings();
    EXPECT_EQ(std::strlen(loaded.bitmapDir), sizeof loaded.bitmapDir - 1);
    EXPECT_EQ(loaded.bars, 256);
}

}  // namespace
