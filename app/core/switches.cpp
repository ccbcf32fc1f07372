// The command-line switch list, built once before any window exists. Case is
// folded with the system's text module so "/PLAY" counts as "play"; "/unreg" is
// the one switch compared exactly, and only as the first argument. Paths keep
// their command-line order.
#include "app/core/switches.h"

#include <unistd.h>

#include <algorithm>

#include "platform/path.h"
#include "platform/text.h"

namespace sv::app {

namespace {

// Native absolute paths start with '/' too: a switch is one word after the
// slash that names nothing on disk ("/play", but not "/home/ann/a.mp3" or an
// existing "/music").
bool looksLikeSwitch(const std::string& argument) {
    if (argument.size() < 2 || argument[0] != '/') return false;
    if (argument.find('/', 1) != std::string::npos) return false;
    return access(argument.c_str(), F_OK) != 0;
}

}  // namespace

Switches::Switches(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (looksLikeSwitch(argument))
            switches_.push_back(sv::lowerCase(std::string_view(argument).substr(1)));
        else if (!argument.empty())
            paths_.push_back(argument);
    }
}

bool Switches::has(std::string_view name) const {
    return std::find(switches_.begin(), switches_.end(), name) != switches_.end();
}

int32_t Switches::openFlags() const {
    int32_t flags = 0;
    if (has("enqueue")) flags |= openEnqueue;
    if (has("start")) flags |= openStart;
    if (has("find")) flags |= openFind;
    return flags;
}

bool Switches::playWanted(bool autoStart) const {
    bool wanted = autoStart;
    if (has("play")) wanted = true;
    if (has("stop")) wanted = false;
    return wanted;
}

bool isUnregisterRequest(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments.front() == "/unreg";
}

std::string absolutePath(std::string_view path, std::string_view folder) {
    if (sv::path::isUrl(path) || sv::path::driveLetter(path)) return std::string(path);
    return sv::path::normalize(sv::path::resolve(path, folder));
}

}  // namespace sv::app
