/*
 * Maps a path to its archive key by upper-casing it and turning both kinds of slash into
 * underscores.
 */
#include "app/skin/resource_name.h"

#include <algorithm>

#include "platform/text.h"

namespace sv::app {

std::string resourceName(std::string_view pathName) {
    std::string name = sv::upperCase(pathName);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\\' || c == '/'; }, '_');
    return name;
}

}  // namespace sv::app
