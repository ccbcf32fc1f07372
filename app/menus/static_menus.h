// The menus whose items are fixed menu text: "sysmenu", "toolsmenu",
// "seqmenu", "plmenu", "openmenu", "helpmenu" and "addfav", with the parts
// that follow the moment: the console and always-on-top lines of the tools
// menu, the sequence checks, and one line per CD drive in the playlist and
// open menus. GUI thread only.
#pragma once

#include <QString>

#include "app/menus/menu_sources.h"
#include "app/menus/s_menu.h"

namespace sv::app {

// Fills `menu` when `name` is one of these menus; false otherwise.
bool buildStaticMenu(const QString& name, TSMenu& menu, const MenuSources& sources);

}  // namespace sv::app
