// The current playlist's indexes: the file lines in playlist order, the same
// shuffled (drawn anew at every change of the lines), and every line sorted
// by path for finding a file's lines. nextIndex walks them under shuffle and
// repeat group. No Qt; main thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/engine.h"

namespace sv::app {

class PlayOrder {
  public:
    // Rebuilds every index from `pl`; the shuffle is a new draw.
    void rebuild(Playlist pl);

    std::span<const int32_t> playOrder() const { return playOrder_; }
    std::span<const int32_t> shuffleOrder() const { return shuffleOrder_; }
    std::span<const int32_t> pathIndex() const { return pathIndex_; }
    int32_t playableCount() const { return static_cast<int32_t>(playOrder_.size()); }

    // The line after (forward) or before (backward) `current` in the order in
    // use, wrapping; with `repeatGroup` only the files of current's own level
    // in its run of lines; -1 when there is none.
    int32_t nextIndex(Playlist pl, int32_t current, bool forward, bool shuffle,
                      bool repeatGroup) const;

  private:
    std::vector<int32_t> playOrder_;
    std::vector<int32_t> shuffleOrder_;
    std::vector<int32_t> pathIndex_;
};

}  // namespace sv::app
