// The visualisation menu and its submenus ("_vis", "_cfg", "_scopefade",
// "_specfall"). Its items are the visualisation commands, which the owner
// runs with the item's tagNumber (the module number), not through
// runCommand. GUI thread only.
#pragma once

#include <QString>

#include "app/menus/menu_sources.h"
#include "app/menus/s_menu.h"

namespace sv::app {

// Fills `menu` when `name` is "vismenu" or one of its submenus; false
// otherwise.
bool buildVisMenu(const QString& name, TSMenu& menu, const MenuSources& sources);

}  // namespace sv::app
