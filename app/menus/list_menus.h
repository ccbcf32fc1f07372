// The menus built from playlists: groups ("lmenu1"), the files of a group
// ("lmenu2"), favourites ("lmenu3") and the three recent menus. Each item
// takes its texts from one playlist line, field by field. Each of these
// menus carries a ListMenuState for the live updates. GUI thread only.
#pragma once

#include <QString>
#include <cstdint>

#include "app/menus/menu_sources.h"
#include "app/menus/s_menu.h"

namespace sv::app {

// data of the item an empty file menu shows instead of files.
inline constexpr int32_t kNoFilesItem = int32_t(0x80000001u);

void buildGroupMenu(TSMenu& menu, const MenuSources& sources);
// The files directly under line `group` (-1: the top level).
void buildFileMenu(TSMenu& menu, const MenuSources& sources, int32_t group);
void buildFavouritesMenu(TSMenu& menu, const MenuSources& sources);
// `commandPrefix` is put before each name: "" ("recent"), "open:" (with the
// open-mode submenu offered) or "edit:".
void buildRecentMenu(TSMenu& menu, const MenuSources& sources, const QString& commandPrefix);

// Sets the list's right column to the widest right text (the play times).
void fitRightColumn(TSMenu& menu);

// Marks the first item whose line is `group` or `file` as the current one.
void markCurrentItem(TSMenu& menu, int32_t group, int32_t file);

// What the group and file menus do when their highlighted item changes: the
// status line, and in the group menu the submenu offer of a group that holds
// files. Other menus are left alone.
void listMenuSelected(TSMenu& menu, controls::TItemRec* item, const MenuSources& sources);

// The path dragging an item of a group or file menu carries; empty elsewhere.
QString listMenuDragPath(TSMenu& menu, const controls::TItemRec& item);

}  // namespace sv::app
