// The master volume of the output's mixer, as the commands "volup" and
// "voldown" and the volume indicator use it. The mixer opens on first use.
#pragma once

#include <cstdint>

namespace sv::app {

// The master volume and mute controls of the mixer already open (the
// speakers line's); -1 when it has none. Neither opens the mixer.
int32_t masterVolumeControl();
int32_t masterMuteControl();

// The master volume 0 … 65535; -1 when the output has no master control.
int32_t masterVolume();
// Moves the master volume by `delta`, kept within 0 … 65535; the new value,
// or -1 when there is no master control.
int32_t stepMasterVolume(int32_t delta);

}  // namespace sv::app
