// Keeping the open list menus in step with the player, over the process-wide
// list of open menus: the current group and file marked, group and file
// menus refilled after the playlist changed, and descriptions and times
// arriving for a path taken by the items that name it. GUI thread only.
#pragma once

#include <QString>
#include <cstdint>

namespace sv::app {

class MenuBuilder;

// Marks in each open list menu the first item whose line is `group` or
// `file`, or none.
void markCurrentItems(int32_t group, int32_t file);

// Refills every open group and file menu; a menu whose item count stays
// keeps its highlight and scrolling. Then marks the current items again.
void rebuildListMenus(const MenuBuilder& builder);

// A description (and a play time in ms, 0 = unknown) arrived for `path`: each
// item of an open list menu whose command is the path or "open:" + path, in
// any letter case, takes the caption, and unless it is an "open:" item, the
// time when its menu shows times.
void updateDescription(const QString& path, const QString& description, int32_t timeMs);

}  // namespace sv::app
