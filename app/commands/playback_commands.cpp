// The play control commands over the session's player. "play" and "stop" set
// whether playing is wanted and start or stop the open stream; "play2" and
// "stop2" also go back to the start; the "fade" spellings fade over
// "cfduration"; the toggles are "stop" while playing is wanted, else "play".
// "rewind:" and "forward:" seek by whole seconds; an argument that is not a
// number seeks by 0.
#include <charconv>

#include "app/commands/command_table.h"

namespace sv::app {

namespace {

using SessionAction = void (*)(Session& session);

void addSessionCommand(CommandTable& table, std::string name, SessionAction action) {
    table.add(std::move(name),
              [action](CommandContext& context, std::string_view, int32_t) -> std::string {
                  action(context.session);
                  return "ok";
              });
}

int32_t seconds(std::string_view argument) {
    int32_t value = 0;
    const auto [end, error] =
        std::from_chars(argument.data(), argument.data() + argument.size(), value);
    return error == std::errc() && end == argument.data() + argument.size() ? value : 0;
}

}  // namespace

void addPlaybackCommands(CommandTable& table) {
    addSessionCommand(table, "play", [](Session& s) { s.play(); });
    addSessionCommand(table, "stop", [](Session& s) { s.stop(); });
    addSessionCommand(table, "toggleplay", [](Session& s) {
        if (s.playWanted())
            s.stop();
        else
            s.play();
    });
    addSessionCommand(table, "play2", [](Session& s) { s.playFromStart(); });
    addSessionCommand(table, "stop2", [](Session& s) { s.stopAndRewind(); });
    addSessionCommand(table, "fadeplay", [](Session& s) { s.fadePlay(); });
    addSessionCommand(table, "fadestop", [](Session& s) { s.fadeStop(); });
    addSessionCommand(table, "fadetoggleplay", [](Session& s) {
        if (s.playWanted())
            s.fadeStop();
        else
            s.fadePlay();
    });
    addSessionCommand(table, "prev", [](Session& s) { s.stepFile(-1); });
    addSessionCommand(table, "next", [](Session& s) { s.stepFile(1); });
    addSessionCommand(table, "prevpl", [](Session& s) { s.stepGroup(-1); });
    addSessionCommand(table, "nextpl", [](Session& s) { s.stepGroup(1); });
    table.addWithArgument("rewind:", [](CommandContext& context, std::string_view n, int32_t) {
        context.session.seekBy(-seconds(n));
        return std::string("ok");
    });
    table.addWithArgument("forward:", [](CommandContext& context, std::string_view n, int32_t) {
        context.session.seekBy(seconds(n));
        return std::string("ok");
    });
}

}  // namespace sv::app
