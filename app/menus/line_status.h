// The texts the list menus show for a playlist line: its play time and the
// status line under the items.
#pragma once

#include <QString>
#include <cstdint>

#include "engine/engine.h"

namespace sv::app {

// "m:ss", or "h:mm:ss" from an hour on; milliseconds in.
QString playTime(int32_t ms);

// "  " + time, then ", " + each further element: a branch's file count and
// size, a file's "format" and size. Sizes of 0 or less (a missing file's -1)
// are left out.
QString lineStatus(Playlist playlist, int32_t line);

}  // namespace sv::app
