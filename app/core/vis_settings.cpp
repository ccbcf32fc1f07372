// The internal visualiser's settings record on the front end's side: its
// defaults, the stored copy "visData" and the instance "vis" that draws by
// it. A stored record is outside input (a user's settings file): one of the
// wrong size gives the defaults, and the folder text is always terminated.
#include "app/core/vis_settings.h"

namespace sv::app {

visSettings defaultVisSettings() {
    visSettings settings{};
    settings.mode = 1;
    settings.scopeFade = 16;
    settings.specFall = 24;
    settings.peaks = 5;
    settings.bars = 256;
    return settings;
}

visSettings loadVisSettings() {
    visSettings settings{};
    if (!configRec("visData", &settings, sizeof settings)) return defaultVisSettings();
    settings.bitmapDir[sizeof settings.bitmapDir - 1] = 0;
    return settings;
}

void applyVisSettings(const visSettings& settings) {
    setConfigRec("visData", &settings, sizeof settings);
    if (pluginRec* vis = instanceInfoByName("vis"); vis && vis->instanceId)
        pluginMsg(vis->instanceId, VIS_CMD_Select, &settings, sizeof settings);
}

}  // namespace sv::app
