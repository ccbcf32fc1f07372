// The row icons of the playlist editors: the item icons of the menus and the
// main window (app/menus/item_icons.h, 0 to 7) and, as icon 8, the mark of
// the current playlist's own line: a playlist sheet with a play triangle.
// GUI thread only.
#pragma once

#include <cstdint>

#include "app/controls/image_list.h"

namespace sv::app {

inline constexpr int kCurrentPlaylistIcon = 8;

// Made on first use and kept for the process.
const controls::TImageList& editorIcons();

// The icon of line `line` with `flags`: icon 8 for line 0 of the current
// playlist, else the main window's icon for the flags.
int32_t editorIconFor(int32_t line, int32_t flags, bool currentPlaylist);

}  // namespace sv::app
