// The installation's base directory as the program sees it: the folder of the
// running program, less a final "bin" folder. The skins, languages and the
// per-user data are found from here. Host paths keep their case.
#pragma once

#include <string>

namespace sv::app {

std::string baseDirectoryOf(const std::string& executablePath);

// The base directory of the running program.
std::string baseDirectory();

}  // namespace sv::app
