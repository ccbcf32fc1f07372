#include "app/windows/main/time_display.h"

#include <algorithm>
#include <cstdio>

namespace sv::app {

namespace {

// The position blinks with a period of two seconds, gone in its second half.
constexpr int64_t kBlinkPeriodMs = 2000;
constexpr int64_t kBlinkShownMs = 1000;

}  // namespace

std::string timeText(int32_t ms) {
    const int32_t seconds = std::max(ms, 0) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", int(seconds / 60), int(seconds % 60));
    return text;
}

std::string playlistTimeText(int64_t ms) {
    const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
    if (seconds < 3600) return timeText(int32_t(seconds * 1000));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

std::string totalLabelText(const PlayTimes& times) {
    return times.streamOpen ? timeText(times.lengthMs) : std::string(kNoTimeText);
}

std::string positionLabelText(const PlayTimes& times) {
    // A negative count (it never is) would blink in the wrong half otherwise.
    const int64_t phase = ((times.runningMs % kBlinkPeriodMs) + kBlinkPeriodMs) % kBlinkPeriodMs;
    if (!times.playWanted && phase >= kBlinkShownMs) return {};
    if (!times.streamOpen) return std::string(kNoTimeText);
    return draggedPositionText(times.positionMs, times.lengthMs, times.remainingTime);
}

std::string draggedPositionText(int32_t sliderMs, int32_t lengthMs, bool remainingTime) {
    if (!remainingTime) return timeText(sliderMs);
    // Widened: a position past a short length must not wrap around.
    const int64_t left = std::max<int64_t>(int64_t(lengthMs) - sliderMs, 0);
    return "-" + timeText(int32_t(left));
}

}  // namespace sv::app
