// The playlist commands. Opening a path is one open batch of that path with
// the command's open flags: "open:" (and its spellings "open2:", "open3:")
// starts a new playlist, "repl:" replaces the current one, "enq:" adds to it
// and "enqstart:" adds and plays. An empty path opens nothing.
#include <array>
#include <utility>

#include "app/commands/command_table.h"

namespace sv::app {

void addPlaylistCommands(CommandTable& table) {
    constexpr std::array<std::pair<const char*, int32_t>, 6> kOpenCommands = {{
        {"open:", 0},
        {"open2:", 0},
        {"open3:", 0},
        {"repl:", openReplace},
        {"enq:", openEnqueue},
        {"enqstart:", openEnqueue | openStart},
    }};
    for (const auto& [prefix, openFlags] : kOpenCommands) {
        // A copy to capture: clang before 16 cannot capture a structured binding.
        const int32_t flags = openFlags;
        table.addWithArgument(
            prefix,
            [flags](CommandContext& context, std::string_view path, int32_t) -> std::string {
                if (path.empty()) return {};
                context.session.openBegin(flags);
                context.session.openAdd(path, flags);
                context.session.openEnd(flags);
                return "ok";
            });
    }
}

}  // namespace sv::app
