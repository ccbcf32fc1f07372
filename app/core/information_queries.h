// Information queries for a playlist: the scanner is asked about every line
// that has a name but no description, no information and no time, then the
// batch is closed, so that its end arrives as an answer with an empty name.
// A playlist's earlier queries still queued are cancelled first.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace sv::app {

// The tags the front end's information queries carry: the scanner echoes them
// back with each answer. Only these two are honoured in answers; any other
// tag is an answer for everyone.
inline constexpr int32_t kCurrentPlaylistQueryTag = 1;
inline constexpr int32_t kFavoritesQueryTag = 2;

void queryPlaylistInfo(Playlist pl, uint32_t host, int32_t tag);

}  // namespace sv::app
