// The time labels' texts: position and length, the blink while stopped, the
// count-down of "remTime" and the dragged position.
#include <gtest/gtest.h>

#include <string>

#include "app/windows/main/time_display.h"

namespace {

using namespace sv::app;

// Kept as a std::string so that it fits the cases' expected texts.
const std::string kDashes(kNoTimeText);

TEST(TimeDisplay, PositionLabelFollowsTheStateAndBlinksWhileStopped) {
    struct Case {
        const char* what;
        PlayTimes times;
        std::string position;
    };
    // The fields are streamOpen, positionMs, lengthMs, playWanted, remainingTime and runningMs.
    // The blink phase is runningMs mod 2000: at 2999 the phase is 999 and the position is shown,
    // at 3000 it is 1000 and the label is empty. The time left is 200000 - 65000 = 135000, shown
    // as -02:15. 2000 - 999 = 1001 shows as -00:01. (2^33 + 1000) mod 2000 = 1592, so a 64-bit
    // count still blinks correctly. With no stream the blink is checked first.
    const Case cases[] = {
        {"playing", {true, 65000, 200000, true, false, 1500}, "01:05"},
        {"remTime counts down", {true, 65000, 200000, true, true, 0}, "-02:15"},
        {"remTime rounds the time left down", {true, 999, 2000, true, true, 0}, "-00:01"},
        {"remTime past the end", {true, 3000, 2000, true, true, 0}, "-00:00"},
        {"no stream", {false, 0, 0, true, false, 0}, kDashes},
        {"stopped, first second", {true, 65000, 200000, false, false, 2000}, "01:05"},
        {"stopped, 999 ms in", {true, 65000, 200000, false, false, 2999}, "01:05"},
        {"stopped, second half", {true, 65000, 200000, false, false, 3000}, ""},
        {"stopped, no stream, second half", {false, 0, 0, false, false, 1000}, ""},
        {"stopped, no stream, first half", {false, 0, 0, false, false, 4000}, kDashes},
        {"a count past 32 bits", {true, 0, 1000, false, false, (int64_t(1) << 33) + 1000}, ""},
        {"minutes over 99", {true, 125 * 60000 + 7000, 130 * 60000, true, false, 0}, "125:07"},
    };
    for (const Case& c : cases) EXPECT_EQ(positionLabelText(c.times), c.position) << c.what;
}

// The length label ignores playWanted and runningMs. 6000000 ms is 100 minutes.
TEST(TimeDisplay, LengthLabelShowsDashesWithoutAStreamAndDoesNotBlink) {
    EXPECT_EQ(totalLabelText({true, 0, 65000, false, false, 1000}), "01:05");
    EXPECT_EQ(totalLabelText({true, 0, 6000000, true, false, 0}), "100:00");
    EXPECT_EQ(totalLabelText({false, 0, 65000, true, false, 0}), kDashes);
}

TEST(TimeDisplay, TheDraggedPositionIsShownAsTimeLeftWithRemTime) {
    EXPECT_EQ(draggedPositionText(30000, 90000, false), "00:30");
    EXPECT_EQ(draggedPositionText(30000, 90000, true), "-01:00");
    // INT32_MAX ms is 2147483 s, which is 35791 min 23 s.
    EXPECT_EQ(draggedPositionText(0, INT32_MAX, true), "-35791:23");
    // Length minus position is worked out in 64 bits, and a negative result is clamped to 0.
    EXPECT_EQ(draggedPositionText(INT32_MAX, 0, true), "-00:00") << "no wrap-around";
}

}  // namespace
