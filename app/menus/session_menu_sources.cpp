/*
 * Reads settings, the stored skin and the console state from stored configuration and the
 * platform.
 */
#include "app/menus/session_menu_sources.h"

#include <array>

#include "platform/debug_output.h"

namespace sv::app {

bool SessionMenuSources::setting(std::string_view key, bool fallback) const {
    // Fallback goes in as -1 or 0; any nonzero result is true.
    return configBool(std::string(key).c_str(), fallback ? -1 : 0) != 0;
}

std::string SessionMenuSources::skinName() const {
    std::array<char, SV_CONFIG_STRING_SIZE> name{};
    configStringN("skin", name.data(), int32_t(name.size()), "");
    return name.data();
}

bool SessionMenuSources::consoleOpen() const {
    return debugConsoleOpen();
}

}  // namespace sv::app
