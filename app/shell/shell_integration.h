// The shell integration that "/unreg" removes: the per-user desktop entry
// through which the desktop offers the player for audio files.
#pragma once

#include <string>

namespace sv::app {

// $XDG_DATA_HOME/applications/sonvel.desktop.
std::string userDesktopEntryPath();

// Removes what registration added. False and *error when something that
// exists could not be removed; nothing to remove is success.
bool removeShellIntegration(std::string* error);

}  // namespace sv::app
