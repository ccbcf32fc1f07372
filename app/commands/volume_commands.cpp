// "volup" and "voldown": the master volume of the output's mixer by one step,
// kept within its range; the volume indicator then shows the new value.
#include "app/commands/command_table.h"
#include "app/core/master_volume.h"

namespace sv::app {

namespace {
constexpr int32_t kVolumeStep = 2048;
}

void addVolumeCommands(CommandTable& table) {
    for (const auto& [name, step] : {std::pair{"volup", kVolumeStep}, {"voldown", -kVolumeStep}}) {
        const int32_t delta = step;
        table.add(name, [delta](CommandContext& context, std::string_view, int32_t) {
            if (stepMasterVolume(delta) < 0) return std::string();
            context.windows.showVolumeIndicator();
            return std::string("ok");
        });
    }
}

}  // namespace sv::app
