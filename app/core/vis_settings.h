// The internal visualiser's settings record as the front end keeps it: the
// defaults, the stored copy "visData", and sending it to the instance "vis".
#pragma once

#include "engine/engine.h"

namespace sv::app {

// Mode spectrum, fade 16, fall 24, peaks 5, 256 bars, the rest zero.
visSettings defaultVisSettings();
// "visData" when it holds a whole record, else the defaults.
visSettings loadVisSettings();
// Stores the record as "visData" and sends it to "vis" (VIS_CMD_Select).
void applyVisSettings(const visSettings& settings);

}  // namespace sv::app
