// The skin menu: one item per folder of base/skins, the skin in use checked.
#pragma once

#include "app/menus/menu_sources.h"
#include "app/menus/s_menu.h"

namespace sv::app {

void buildSkinMenu(TSMenu& menu, const MenuSources& sources);

}  // namespace sv::app
