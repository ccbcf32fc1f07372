// The engine's messages to the main window: the replies of the playback
// instances, the scanner's answers and the broadcasts about the mixer,
// playlists and CD drives, and the front end's own scan request. Each handler
// works on its own copy of the block, cut or zero-filled to the size its
// message has (any plug-in may post these numbers, with any length), and
// runs under a guard that reports an exception under the handler's name, so
// the next message is handled normally. Main thread; no Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "app/core/disc_changes.h"
#include "app/core/engine_message.h"
#include "engine/engine.h"

namespace sv::app {

class Sequencer;
class SequencerView;

class EngineEvents {
  public:
    // `favorites` is the favourites playlist, kept in `favoritesFile`.
    EngineEvents(Sequencer& sequencer, SequencerView& view, Playlist favorites,
                 std::string favoritesFile);

    // Handles one message; false when it is none of the front end's.
    bool handle(const EngineMessage& message);

    // The master volume and mute as last known (start-up reads them).
    void setKnownMasterVolume(int32_t volume, bool mute);

    // Where a drive's disc shows its files (by default the mount point of
    // its data track; tests give a folder of their own).
    void setDiscFolderFinder(DiscFolderFinder finder) { discFolderOf_ = std::move(finder); }

  private:
    struct Route;
    using Block = std::span<const uint8_t>;
    static const Route* routeOf(uint32_t number);

    // One handler per message; `block` is the handler's own copy, exactly
    // as long as its message's block.
    void openOk(uint32_t instance, Block block);
    void openFailed(uint32_t instance, Block block);
    void statusChanged(uint32_t instance, Block block);
    void endOfFile(uint32_t instance, Block block);
    void closed(uint32_t instance, Block block);
    void visualisationClosed(uint32_t instance, Block block);
    void fileInfo(uint32_t instance, Block block);
    void mixerChanged(uint32_t instance, Block block);
    void playlistChanged(uint32_t instance, Block block);
    void discChanged(uint32_t instance, Block block);
    void error(uint32_t instance, Block block);
    void scan(uint32_t direction, Block block);

    Sequencer& sequencer_;
    SequencerView& view_;
    Playlist favorites_;
    std::string favoritesFile_;
    int32_t masterVolume_ = -1;
    bool masterMute_ = false;
    DiscFolderFinder discFolderOf_ = mountedDataTrack;
};

}  // namespace sv::app
