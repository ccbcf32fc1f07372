// The output library's settings across a run of the session: the saved
// "outParams" and "dspData" records reach the library at start-up, and what
// the library holds at shutdown is saved; without saved records the library's
// own values stay in force and are the ones saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/core/session.h"
#include "engine/engine.h"
#include "svdsp/svdsp.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using sv::app::Session;

template <class Record>
bool sameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

template <class Record>
bool savedRecord(const char* key, Record& record) {
    return configRec(key, &record, sizeof record) != 0;
}

outParamsRec libraryParams() {
    outParamsRec params{};
    outGetParams(&params);
    return params;
}

dspDataRec libraryEqualizer() {
    dspDataRec equalizer{};
    outGetEqualizer(&equalizer);
    return equalizer;
}

dspDataRec sampleEqualizer(float gain) {
    dspDataRec equalizer{};
    equalizer.enabled = -1;
    equalizer.preamp = 0.5f;
    for (int band = 0; band < SV_EQ_BANDS; ++band) {
        equalizer.gains[band] = gain + 0.125f * static_cast<float>(band);
        equalizer.bandSwitch[band] = band == 11 ? -1 : 0;
    }
    equalizer.coreLength = 2048;
    return equalizer;
}

// Two runs of the session in one store: the first on a fresh installation,
// the second after the settings windows saved their records. The store is
// made on its first use and bound to this test's folders, so both runs live
// in one test.
TEST(OutputSettings, SavedRecordsReachTheLibraryAndShutdownSavesWhatItHolds) {
    sv::test::TempDir dir;
    const std::string home = dir.file("home");
    fs::create_directories(home);
    setenv("SONVEL_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    setenv("SVDSP_SINK", "null", 1);
    Session::useProgramSettings();

    // A fresh installation: the library's own values stay and are saved.
    outParamsRec params{};
    dspDataRec equalizer{};
    ASSERT_FALSE(savedRecord("outParams", params));
    ASSERT_FALSE(savedRecord("dspData", equalizer));
    const outParamsRec defaults = libraryParams();
    const dspDataRec defaultEqualizer = libraryEqualizer();
    {
        Session session(home);
        session.startEngine(0);
        EXPECT_TRUE(sameBytes(libraryParams(), defaults));
        EXPECT_TRUE(sameBytes(libraryEqualizer(), defaultEqualizer));
        session.saveOutputSettings();
    }
    ASSERT_TRUE(savedRecord("outParams", params));
    outParamsRec expected = defaults;
    expected.deviceHandle = 0;  // a handle of this run means nothing in the next
    EXPECT_TRUE(sameBytes(params, expected));
    ASSERT_TRUE(savedRecord("dspData", equalizer));
    EXPECT_TRUE(sameBytes(equalizer, defaultEqualizer));

    // Saved records reach the library before anything plays.
    const outParamsRec saved = {48000, 2, 24, -1, 0, 8192, 1024, 1, 1};
    const dspDataRec savedEqualizer = sampleEqualizer(1.5f);
    setConfigRec("outParams", &saved, sizeof saved);
    setConfigRec("dspData", &savedEqualizer, sizeof savedEqualizer);
    const dspDataRec changedEqualizer = sampleEqualizer(0.75f);
    {
        Session session(home);
        session.startEngine(0);
        ASSERT_EQ(outInit(), 0);  // the output runs with them, on the null sink
        params = libraryParams();
        EXPECT_EQ(params.sampleRate, 48000);
        EXPECT_EQ(params.bits, 24);
        EXPECT_EQ(params.filterSize, 8192);
        EXPECT_EQ(params.visFrame, 1024);
        EXPECT_EQ(params.sink, 1);
        EXPECT_EQ(params.priority, 1);
        EXPECT_TRUE(sameBytes(libraryEqualizer(), savedEqualizer));

        outSetEqualizer(&changedEqualizer);  // as the equaliser window will
        session.saveOutputSettings();
    }
    ASSERT_TRUE(savedRecord("outParams", params));
    EXPECT_TRUE(sameBytes(params, saved));
    ASSERT_TRUE(savedRecord("dspData", equalizer));
    EXPECT_TRUE(sameBytes(equalizer, changedEqualizer));

    unsetenv("SONVEL_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("SVDSP_SINK");
}

}  // namespace
