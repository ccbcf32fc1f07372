// The environment the program's QApplication needs, set before it is made.
//
// Skinned windows place and size themselves (frameless, moved and sized by
// their own arithmetic), which only X11 allows a client: under a Wayland
// session that still offers X11 (DISPLAY set) we ask for xcb unless the user
// chose a platform (QT_QPA_PLATFORM).
//
// Skin pixels are drawn unscaled: a skin is a bitmap laid out pixel by pixel,
// and regions, hit tests and window sizes count those pixels. So high-DPI
// scaling is off (QT_ENABLE_HIGHDPI_SCALING=0, devicePixelRatio 1) unless the
// user set that variable.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sv::controls {

using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// The variables to set, given the current values (null: unset).
EnvironmentChanges displayEnvironmentChanges(const char* display, const char* platform,
                                             const char* highDpiScaling);

// Applies displayEnvironmentChanges to this process's environment.
void prepareDisplayEnvironment();

}  // namespace sv::controls
