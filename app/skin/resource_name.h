// The name under which a picture is stored in the resource archive: its path
// name in upper case with every "\" and "/" turned into "_", so
// "controls\knob.bmp" and "controls/knob.bmp" are both CONTROLS_KNOB.BMP.
#pragma once

#include <string>
#include <string_view>

namespace sv::app {

std::string resourceName(std::string_view pathName);

}  // namespace sv::app
