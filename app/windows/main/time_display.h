// The texts of the main window's time labels: minutes and seconds of a time,
// and the dashes shown while no stream is open.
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

}  // namespace sv::app
