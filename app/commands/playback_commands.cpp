// The play control commands over the session's player: "play" and "stop"
// set whether playing is wanted and start or stop the open stream;
// "toggleplay" is "stop" while playing is wanted, else "play".
#include "app/commands/command_table.h"

namespace sv::app {

void addPlaybackCommands(CommandTable& table) {
    table.add("play", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        context.session.play();
        return "ok";
    });
    table.add("stop", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        context.session.stop();
        return "ok";
    });
    table.add("toggleplay", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        if (context.session.playWanted())
            context.session.stop();
        else
            context.session.play();
        return "ok";
    });
}

}  // namespace sv::app
