// Facts about the machine and the user that the system asks for: user and host
// names, the running program's own path, and the XDG base folders.
#pragma once

#include <string>

#include "platform/export.h"

namespace sv {

SV_EXPORT std::string userName();        // login name; "user" when none can be found
SV_EXPORT std::string hostName();        // short host name; "localhost" when unknown
SV_EXPORT std::string executablePath();  // absolute path of the running program
SV_EXPORT std::string homeFolder();      // $HOME, else the password entry's folder

// XDG base folders, each honouring its variable when it holds an absolute path.
SV_EXPORT std::string xdgConfigHome();  // $XDG_CONFIG_HOME or ~/.config
SV_EXPORT std::string xdgDataHome();    // $XDG_DATA_HOME or ~/.local/share
SV_EXPORT std::string xdgStateHome();   // $XDG_STATE_HOME or ~/.local/state
SV_EXPORT std::string xdgCacheHome();   // $XDG_CACHE_HOME or ~/.cache
SV_EXPORT std::string xdgRuntimeDir();  // $XDG_RUNTIME_DIR, or empty when unset

// An environment variable, or the fallback when it is unset or empty.
SV_EXPORT std::string environmentOr(const char* name, std::string fallback);

}  // namespace sv
