// The desktop's event sounds on this machine, whatever it has: playing
// returns at once, again and again, with or without a sound device.
#include <gtest/gtest.h>

#include <chrono>

#include "app/dialogs/canberra_sound.h"

namespace sv::dialogs::test {
namespace {

TEST(SystemSound, PlayingNeverWaitsAndAMissingDeviceStaysSilent) {
    CanberraSound sound;
    const auto start = std::chrono::steady_clock::now();
    for (const char* event : {"dialog-warning", "dialog-error", "dialog-information",
                              "dialog-question", "no-such-event", ""})
        sound.play(event);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace sv::dialogs::test
