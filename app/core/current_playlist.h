// The session's current playlist and the open batch that fills it
// (begin, add path…, end). A small stand-in for play sequencing: it keeps the
// root line rule, the open flags and the "first added line" of a batch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist_ptr.h"

namespace sv::app {

using PlaylistHandle = sv::PlaylistPtr;

PlaylistHandle makePlaylist();

class CurrentPlaylist {
  public:
    CurrentPlaylist();

    Playlist get() const { return playlist_.get(); }
    int32_t count() const { return plGetCount(playlist_.get()); }

    // One root line (flS3U | flBranch | flPlaylist, level 0, no name, the
    // "new playlist" description); paths opened later go one level below it.
    void startNewEmpty();
    // A playlist loaded from a file that has no lines becomes a new empty one.
    void ensureNotEmpty();

    void openBegin(int32_t flags);
    void openAdd(std::string_view path, int32_t flags);
    // The line to select after the batch: the first added or found, or -1.
    int32_t openEnd(int32_t flags);

    // The first line at or after `from` that is a file (no flBranch), or -1.
    int32_t nextPlayable(int32_t from) const;
    // The last line at or before `from` that is a file, or -1.
    int32_t previousPlayable(int32_t from) const;
    bool isPlayable(int32_t line) const;

  private:
    int32_t findLine(std::string_view path) const;

    PlaylistHandle playlist_;
    int32_t firstAdded_ = -1;
};

}  // namespace sv::app
