// A small main skin for program tests on a stage that has no default skin:
// both forms, painted from colours, with the buttons and labels the main
// window uses. The program finds it through SONVEL_SKIN_HOME.
#pragma once

#include <string>

namespace sv::test {

// Writes HOME/skins/default/main.skn, main.bmp and the same under mini/.
void writeStandInSkin(const std::string& home);

// The stage's own default skin when it has one, else a stand-in written
// under `fallbackHome`: the folder to use as SONVEL_SKIN_HOME, or empty when
// the stage's skins serve.
std::string skinHomeForTests(const std::string& stage, const std::string& fallbackHome);

}  // namespace sv::test
