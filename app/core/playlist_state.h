// Reading and writing the playlists kept in the per-user directory: the
// binary stream of "playlist.dat" and "recent.dat", and the favourites' M3U.
#pragma once

#include <string>

#include "engine/engine.h"

namespace sv::app {

// Replaces the playlist's lines with the file's; a missing, foreign or damaged
// file leaves it empty and returns false.
bool loadBinaryPlaylist(Playlist pl, const std::string& path);
bool loadTextPlaylist(Playlist pl, const std::string& path);

// Writes the binary stream to a temporary in the file's folder and renames it
// over the file; on failure the old file stays and *error says why.
bool saveBinaryPlaylist(Playlist pl, const std::string& path, std::string* error = nullptr);

}  // namespace sv::app
