// The owner of a playlist handle for C++ callers of the engine (the engine's
// own files and the program): freePlaylist when it ends.
#pragma once

#include <memory>

#include "engine/engine.h"

namespace sv {

struct PlaylistDeleter {
    void operator()(SvPlaylist* pl) const { freePlaylist(pl); }
};
using PlaylistPtr = std::unique_ptr<SvPlaylist, PlaylistDeleter>;

}  // namespace sv
