// The sequence switches "loop1" (repeat group), "loop2" (repeat file) and
// "shuffle": the word alone toggles, ":on" and ":off" set; any other ending
// leaves the switch as it was but still stores it, as every change is stored
// at once.
#include "app/commands/command_table.h"
#include "app/core/stored_settings.h"
#include "engine/engine.h"

namespace sv::app {

void addSequenceCommands(CommandTable& table) {
    for (const char* name : {"loop1", "loop2", "shuffle"}) {
        const std::string key = name;
        table.addWithArgument(key, [key](CommandContext&, std::string_view rest, int32_t) {
            bool on = configBool(key.c_str(), 0) != 0;
            if (rest.empty())
                on = !on;
            else if (rest == ":on")
                on = true;
            else if (rest == ":off")
                on = false;
            storeBool(key, on);
            return std::string("ok");
        });
    }
}

}  // namespace sv::app
