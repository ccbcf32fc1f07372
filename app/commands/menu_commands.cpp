// The commands that show a menu. Where it opens (the skin's control, the
// pointer, under a title label) is the menus' business: they get the origin.
#include "app/commands/command_table.h"

namespace sv::app {

void addMenuCommands(CommandTable& table) {
    for (const char* name :
         {"toolsmenu", "plmenu", "openmenu", "seqmenu", "sysmenu", "l1menu", "l2menu", "favmenu"}) {
        const std::string menu = name;
        table.add(menu, [menu](CommandContext& context, std::string_view, int32_t origin) {
            context.menus.showMenu(menu, origin);
            return std::string("ok");
        });
    }
}

}  // namespace sv::app
