// The private folder that holds the single-instance lock and the external
// request socket. Shared by the program and the launcher; no Qt here.
#pragma once

#include <optional>
#include <string>

namespace sv::app {

// $XDG_RUNTIME_DIR/sonvel, or /tmp/sonvel-<uid> when the variable is unset.
// The folder is made with mode 0700 and accepted only when it is a real folder
// owned by the calling user with no access for anyone else; otherwise nothing,
// and *error says why.
std::optional<std::string> runtimeFolder(std::string* error = nullptr);

std::string lockFilePath(const std::string& folder);  // the "Sonvel_prg_mutex" lock
std::string requestSocketPath(const std::string& folder);

}  // namespace sv::app
