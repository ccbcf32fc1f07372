#include "app/windows/main/time_display.h"

#include <algorithm>
#include <cstdio>

namespace sv::app {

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

}  // namespace sv::app
