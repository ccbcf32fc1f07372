// The texts of the main window's time labels: minutes and seconds of a time,
// a playlist's length, and the dashes shown while no time is known.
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

}  // namespace sv::app
