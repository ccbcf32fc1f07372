// The device path through SDL's dummy driver (no sound card needed), and the
// fall-back to the null sink, said once on the debug output, when SDL cannot
// open a device.
#include <cstdlib>

#include "svdsp/tests/dsp_test_support.h"
#include "tests/support/debug_capture.h"

namespace sv::dsp::test {
namespace {

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Output::instance().free();
        Output::instance().setSinkOverride("device");
        const outParamsRec defaults = defaultParams();
        outSetParams(&defaults);
    }
    void TearDown() override {
        Output::instance().free();
        Output::instance().setSinkOverride(std::nullopt);
        unsetenv("SDL_AUDIODRIVER");
    }
    // A short stream played to its end on whatever sink is open.
    void playShortStream() {
        outStreamRec* record = nullptr;
        const int id = outNewStream(&record);
        ASSERT_GE(id, 0);
        auto decoder = std::make_unique<FakeDecoder>(record, sineSource(Format{}, 4410, 440, 0.3));
        outClear(id);
        outFadeIn(id, 20, 1);
        EXPECT_TRUE(decoder->waitEndNoticed());
        EXPECT_EQ(loadShared(record->framesPlayed), 4410);
        decoder.reset();
        outCloseStream(id);
    }
};

TEST_F(DeviceTest, PlaysThroughSdlOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sv::test::DebugCapture debug;
    ASSERT_EQ(outInit(), 0);
    outParamsRec params{};
    outGetParams(&params);
    EXPECT_NE(params.deviceHandle, 0);
    EXPECT_FALSE(debug.contains("null sink"));
    playShortStream();
    // A device number past the list opens the default device.
    params.device = 50;
    outSetParams(&params);
    outGetParams(&params);
    EXPECT_NE(params.deviceHandle, 0);
    outFree();
    outGetParams(&params);
    EXPECT_EQ(params.deviceHandle, 0);
    EXPECT_GE(outGetDeviceCount(), 0);
    char name[8] = "x";
    EXPECT_EQ(outGetDeviceName(outGetDeviceCount(), name, sizeof name), -1);
}

TEST_F(DeviceTest, FallsBackToTheNullSinkAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sv::test::DebugCapture debug;
    ASSERT_EQ(outInit(), 0);
    outParamsRec params{};
    outGetParams(&params);
    EXPECT_EQ(params.deviceHandle, 0);
    // Reopening with another format fails the same way: no second line.
    params.bits = 24;
    outSetParams(&params);
    playShortStream();
    size_t said = 0;
    for (const std::string& line : debug.lines())
        said += line.find("null sink") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

}  // namespace
}  // namespace sv::dsp::test
