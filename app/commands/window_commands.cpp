// The window commands: what opens, closes and arranges windows. "close" is
// the skin's close button and what other programs send to end the player.
// "skin:" stores the name only once the skin has loaded, so a failing name
// never becomes the skin of the next start. The tool windows come back from
// a minimised or hidden main window first, so the window asked for is seen.
#include "app/commands/command_table.h"
#include "app/core/error_report.h"
#include "app/core/stored_settings.h"
#include "engine/engine.h"
#include "platform/debug_output.h"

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

constexpr int kMessageError = 1;

}  // namespace

void addWindowCommands(CommandTable& table) {
    addWindowRequest(table, "close", &WindowRequests::closeMainWindow);
    addWindowRequest(table, "minimize", &WindowRequests::minimizeMainWindow);
    addWindowRequest(table, "rollup", &WindowRequests::toggleWindowState);
    addWindowRequest(table, "ontop", &WindowRequests::toggleAlwaysOnTop);
    addWindowRequest(table, "hideall", &WindowRequests::toggleAllHidden);
    table.add("show", [](CommandContext& context, std::string_view, int32_t) {
        if (context.windows.allHidden()) context.windows.toggleAllHidden();
        context.windows.restoreMainWindow();
        return std::string("ok");
    });
    for (const char* kind : {"info", "eq", "timer", "setup", "cddb", "debug", "about", "help"}) {
        const std::string name = kind;
        table.add(name, [name](CommandContext& context, std::string_view, int32_t) {
            context.windows.restoreMainWindow();
            return std::string(context.windows.openToolWindow(name) ? "ok" : "");
        });
    }
    table.add("hidecon", [](CommandContext&, std::string_view, int32_t) {
        releaseDebugConsole();
        return std::string("ok");
    });
    table.add("na", [](CommandContext& context, std::string_view, int32_t) {
        context.dialogs.showMessage("This feature is not yet implemented", kMessageError);
        return std::string("ok");
    });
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
