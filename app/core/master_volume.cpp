// The master volume over the engine's mixer exports: the volume control of
// the speakers line. The mixer is opened on the first call when nothing
// opened it before (start-up normally does). Main thread only.
#include "app/core/master_volume.h"

#include <algorithm>

#include "engine/engine.h"

namespace sv::app {

namespace {

constexpr int32_t kVolumeMax = 65535;

// The control, -1 when there is none. One attempt to open the mixer: a
// machine without a card would otherwise be asked again on every key press.
int32_t masterControl() {
    static bool openTried = false;
    int32_t control = masterVolumeControl();
    if (control == -1 && !openTried) {
        openTried = true;
        if (openMixer() == 0) control = masterVolumeControl();
    }
    return control;
}

int32_t readVolume(int32_t control) {
    int32_t volume = kVolumeMax;
    getVolume(control, &volume, nullptr);
    return volume;
}

}  // namespace

int32_t masterVolumeControl() {
    return findCtl(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), MIXERCONTROL_CONTROLTYPE_VOLUME);
}

int32_t masterMuteControl() {
    return findCtl(findLine(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS), MIXERCONTROL_CONTROLTYPE_MUTE);
}

int32_t masterVolume() {
    int32_t control = masterControl();
    return control == -1 ? -1 : readVolume(control);
}

int32_t stepMasterVolume(int32_t delta) {
    int32_t control = masterControl();
    if (control == -1) return -1;
    const int64_t wanted = int64_t{readVolume(control)} + delta;
    setVolume(control, static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, kVolumeMax)), 0);
    // What the card took, which is what the volume indicator shows.
    return readVolume(control);
}

}  // namespace sv::app
