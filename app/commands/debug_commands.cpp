// The test hooks: commands through which the tests look at a running program.
// They exist only when the environment has SONVEL_TEST_HOOKS=1, so a user's
// program answers none of them.
#include <cstdlib>

#include "app/commands/command_table.h"

namespace sv::app {

namespace {

bool testHooksEnabled() {
    const char* value = std::getenv("SONVEL_TEST_HOOKS");
    return value && std::string_view(value) == "1";
}

}  // namespace

void addDebugCommands(CommandTable& table) {
    if (!testHooksEnabled()) return;
    table.add("debug.state", [](CommandContext& context, std::string_view, int32_t) {
        return context.session.describe();
    });
    table.addWithArgument(
        "debug.screenshot ", [](CommandContext& context, std::string_view file, int32_t) {
            return std::string(context.windows.saveScreenshot(std::string(file)) ? "ok" : "failed");
        });
    table.addWithArgument("debug.screen ", [](CommandContext& context, std::string_view file,
                                              int32_t) {
        return std::string(context.windows.saveScreenPicture(std::string(file)) ? "ok" : "failed");
    });
}

}  // namespace sv::app
