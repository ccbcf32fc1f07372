// The play control commands over the session's player. "play" and "stop" set
// whether playing is wanted and start or stop the open stream; "play2" and
// "stop2" also go back to the start; the "fade" spellings fade over
// "cfduration"; the toggles are "stop" while playing is wanted, else "play".
// "prev" and "next" step a file, "prevpl" and "nextpl" a group; "rewind:" and
// "forward:" seek by whole seconds; an argument that is not a number seeks
// by 0.
#include <charconv>
#include <utility>

#include "app/commands/command_table.h"

namespace sv::app {

namespace {

using SequencerAction = void (*)(Sequencer& sequencer);

// The sequencer exists from start-up to shutdown; a command that arrives
// outside that time does nothing.
void addSequencerCommand(CommandTable& table, std::string name, SequencerAction action) {
    table.add(std::move(name),
              [action](CommandContext& context, std::string_view, int32_t) -> std::string {
                  if (context.session.hasSequencer()) action(context.session.sequencer());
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
    addSequencerCommand(table, "play", [](Sequencer& s) { s.play(); });
    addSequencerCommand(table, "stop", [](Sequencer& s) { s.stop(); });
    addSequencerCommand(table, "toggleplay", [](Sequencer& s) { s.togglePlay(); });
    addSequencerCommand(table, "play2", [](Sequencer& s) { s.play2(); });
    addSequencerCommand(table, "stop2", [](Sequencer& s) { s.stop2(); });
    addSequencerCommand(table, "fadeplay", [](Sequencer& s) { s.fadePlay(); });
    addSequencerCommand(table, "fadestop", [](Sequencer& s) { s.fadeStop(); });
    addSequencerCommand(table, "fadetoggleplay", [](Sequencer& s) { s.fadeTogglePlay(); });
    addSequencerCommand(table, "prev", [](Sequencer& s) { s.nextFile(kBackward); });
    addSequencerCommand(table, "next", [](Sequencer& s) { s.nextFile(kForward); });
    addSequencerCommand(table, "prevpl", [](Sequencer& s) { s.nextGroup(kBackward); });
    addSequencerCommand(table, "nextpl", [](Sequencer& s) { s.nextGroup(kForward); });
    // n seconds from other programs may be any int32: counted in 64 bits,
    // the sequencer keeps the target within the stream.
    for (const auto& [prefix, sign] : {std::pair{"rewind:", -1}, std::pair{"forward:", 1}}) {
        const int64_t direction = sign;
        table.addWithArgument(
            prefix, [direction](CommandContext& context, std::string_view n, int32_t) {
                if (context.session.hasSequencer())
                    context.session.sequencer().seekBy(direction * int64_t{seconds(n)} * 1000);
                return std::string("ok");
            });
    }
}

}  // namespace sv::app
