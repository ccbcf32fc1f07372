// The master volume on the in-memory mixer (SONVEL_MIXER=fake): opened on
// first use, stepped within 0 ... 65535 as "volup" and "voldown" step it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/master_volume.h"
#include "engine/engine.h"

namespace {

// The volume control of the speakers' destination line, or -1 if the line or control is not found.
int32_t masterControl() {
    return findCtl(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), MIXERCONTROL_CONTROLTYPE_VOLUME);
}

TEST(MasterVolume, OpensTheMixerOnFirstUseAndStepsWithinRange) {
    setenv("SONVEL_MIXER", "fake", 1);
    // Before masterVolume is first called, no line can be found, which shows that the mixer opens
    // lazily.
    ASSERT_EQ(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), -1) << "nothing opened it yet";
    ASSERT_GE(sv::app::masterVolume(), 0);
    const int32_t master = masterControl();
    ASSERT_NE(master, -1);

    // Each step starts from a set volume and clamps the result to 0...65535: 65000+2048 gives
    // 65535, 1000-2048 gives 0, and 30000+2048 gives 32048 unclamped.
    const struct {
        int32_t from, delta, to;
    } steps[] = {
        {65000, 2048, 65535},  {1000, -2048, 0},     {30000, 2048, 32048},
        {30000, -2048, 27952}, {65535, 2048, 65535}, {0, -2048, 0},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(setVolume(master, step.from, 0), 0);
        EXPECT_EQ(sv::app::stepMasterVolume(step.delta), step.to) << step.from << " " << step.delta;
        EXPECT_EQ(sv::app::masterVolume(), step.to);
    }
    // Closes the mixer opened by masterVolume, so no open state carries into later tests.
    closeMixer();
}

}  // namespace
