// The window commands: what opens, closes and arranges windows. "exit" is the
// close other programs need; "close" is the same close as the skin's button.
// "skin:" stores the name only once the skin has loaded, so a failing name
// never becomes the skin of the next start.
#include "app/commands/command_table.h"
#include "app/core/error_report.h"
#include "app/core/stored_settings.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

using WindowRequest = void (WindowRequests::*)();

void addWindowRequest(CommandTable& table, std::string name, WindowRequest request) {
    table.add(std::move(name),
              [request](CommandContext& context, std::string_view, int32_t) -> std::string {
                  (context.windows.*request)();
                  return "ok";
              });
}

}  // namespace

void addWindowCommands(CommandTable& table) {
    addWindowRequest(table, "exit", &WindowRequests::closeMainWindow);
    addWindowRequest(table, "close", &WindowRequests::closeMainWindow);
    addWindowRequest(table, "minimize", &WindowRequests::minimizeMainWindow);
    addWindowRequest(table, "rollup", &WindowRequests::toggleWindowState);
    addWindowRequest(table, "ontop", &WindowRequests::toggleAlwaysOnTop);
    table.addWithArgument(
        "skin:", [](CommandContext& context, std::string_view name, int32_t) -> std::string {
            std::string error;
            if (!context.windows.switchSkin(name, error)) {
                logLine("skin:" + std::string(name) + ": " + error);
                return "failed";
            }
            setConfigString("skin", std::string(name).c_str());
            return "ok";
        });
}

}  // namespace sv::app
