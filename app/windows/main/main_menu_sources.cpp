#include "app/windows/main/main_menu_sources.h"

#include "app/core/vis_settings.h"

namespace sv::app {

visSettings MainMenuSources::visualiser() const {
    return loadVisSettings();
}

std::vector<VisModule> MainMenuSources::visModules() const {
    // Listed afresh each time the menu opens: modules may come and go.
    return listVisModules(visModuleFolder(baseFolder()));
}

}  // namespace sv::app
