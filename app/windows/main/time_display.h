// The texts of the main window's time labels: minutes and seconds of a time,
// a playlist's length, the dashes shown while no time is known, and what the
// position and length labels show for the player's state. No Qt here: the
// window puts these texts into the skin's formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sv::app {

// Four en dashes around a colon: the time labels without a stream.
inline constexpr std::string_view kNoTimeText = "\u2013\u2013:\u2013\u2013";

// Minutes and seconds, each at least two digits; minutes are not limited
// (125 minutes are "125:00"). Negative times count as 0.
std::string timeText(int32_t ms);

// A playlist's length: as timeText below an hour, else hours, minutes and
// seconds ("1:02:33"); hours are not limited.
std::string playlistTimeText(int64_t ms);

// What the time labels are made from at one tick of the timer.
struct PlayTimes {
    bool streamOpen = false;
    int32_t positionMs = 0;
    int32_t lengthMs = 0;
    bool playWanted = false;
    bool remainingTime = false;  // "remTime": the position label counts down
    int64_t runningMs = 0;       // the timer's running count, for the blink
};

// The length label: the length, or the dashes without a stream.
std::string totalLabelText(const PlayTimes& times);

// The position label: empty for the second half of every two seconds while
// stopped (it blinks), else the position or "-" and the time left, or the
// dashes without a stream.
std::string positionLabelText(const PlayTimes& times);

// The position label while the seek bar is dragged: the dragged position,
// as time left with "remTime". It does not blink: the user is looking.
std::string draggedPositionText(int32_t sliderMs, int32_t lengthMs, bool remainingTime);

}  // namespace sv::app
