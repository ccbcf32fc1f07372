// The item icon list every menu draws its items with: eight 16-pixel
// pictures drawn here (0 folder, 1 playlist, 2 group, 3 CD, 4 file, 5 CD
// list, 6 CD track, 7 the missing-item mark, which is also the overlay), and
// the choice of a picture by a playlist line's flags. GUI thread only.
#pragma once

#include <cstdint>

#include "app/controls/image_list.h"

namespace sv::app {

// Made on first use and kept for the process.
const controls::TImageList& itemIcons();

// The picture of a line with these flags (first match wins: CD, folder,
// playlist, group, CD track, CD list, anything else a file).
int32_t itemIconFor(int32_t flags);

// Whether the overlay marks the line: missing always, hidden only in the
// group and file menus.
bool itemOverlayFor(int32_t flags, bool markHidden);

}  // namespace sv::app
