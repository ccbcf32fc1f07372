// Pure helpers of the ALSA backend: the card's raw volume range against the
// engine's 0 ... 65535, and which ALSA device holds the output's mixer.
#include <algorithm>

#include "engine/mixer/mixer_backend.h"

namespace sv::engine {

// Clamps raw into the range, then rounds offset × 65535 / span to nearest by adding half the span:
// raw 16 of 0 ... 31 gives (1048560 + 15) / 31 = 33825.
int32_t scaleToMixerVolume(long raw, long minimum, long maximum) {
    if (maximum <= minimum) return 0;
    const long long span = static_cast<long long>(maximum) - minimum;
    const long long offset = std::clamp<long long>(raw, minimum, maximum) - minimum;
    return static_cast<int32_t>((offset * kMixerVolumeMax + span / 2) / span);
}

// The inverse rounding: 32768 of 0 ... 31 gives (1015808 + 32767) / 65535 = 16, back to the raw
// value.
long scaleFromMixerVolume(int32_t volume, long minimum, long maximum) {
    if (maximum <= minimum) return minimum;
    const long long span = static_cast<long long>(maximum) - minimum;
    const long long value = std::clamp(volume, 0, kMixerVolumeMax);
    return static_cast<long>(minimum + (value * span + kMixerVolumeMax / 2) / kMixerVolumeMax);
}

std::string alsaMixerDevice(int32_t outputDevice, const std::string& outputDeviceName,
                            const std::vector<std::pair<int, std::string>>& cards) {
    if (outputDevice < 0) return "default";
    // Empty card names are skipped, since find of an empty string matches every name; the first
    // card that matches wins.
    for (const auto& [number, name] : cards)
        if (!name.empty() && outputDeviceName.find(name) != std::string::npos)
            return "hw:" + std::to_string(number);
    return "default";
}

}  // namespace sv::engine
