// The favourites playlist and the recent list as the commands change them.
// Each change is saved at once: the favourites as M3U text without telling the
// plug-ins (they would reload what we just wrote), the recent list as the
// binary stream. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace sv::app {

// The recent list's length: newest first, the oldest falls off.
inline constexpr int32_t kRecentCapacity = 8;

// Appends a line for `path` (its flags, no description) and saves to `file`.
// The new line's index, or -1 when the path is empty.
int32_t addFavorite(Playlist favorites, const std::string& file, std::string_view path);
// Deletes every line whose name is exactly `path` (letter case counts) and
// saves when any went; the number deleted.
int32_t deleteFavorites(Playlist favorites, const std::string& file, std::string_view path);

// Puts `path` at the top with its flags and description, dropping the oldest
// lines to keep kRecentCapacity, and saves to `file`; a path already listed
// (in any letter case) changes nothing. True when the list changed.
bool addRecent(Playlist recent, const std::string& file, std::string_view path);

}  // namespace sv::app
