// The window commands: what opens, closes and arranges windows. "exit" is the
// close other programs need now; the tool windows' commands join it as those
// windows land.
#include "app/commands/command_table.h"

namespace sv::app {

void addWindowCommands(CommandTable& table) {
    table.add("exit", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        context.windows.closeMainWindow();
        return "ok";
    });
}

}  // namespace sv::app
