// The session: the program's state that commands act on and windows observe.
// It holds the engine's plug-ins, the current playlist and its open batch, the
// favourites and recent lists, the player and the state files' places (the
// playlist editors save and restore themselves, app/windows/playlist_editor).
// The main window's creation and release call its phases in their fixed
// order; everything runs on the main thread. No Qt here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/engine_events.h"
#include "app/core/engine_message.h"
#include "app/core/information_queries.h"
#include "app/core/sequencer.h"
#include "app/core/state_files.h"
#include "app/core/switches.h"

namespace sv::app {

class Session {
  public:
    explicit Session(std::string perUserFolder);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- Start-up, in this order ---------------------------------------------

    // Every setting of the front end lives in section "Sonvel" of config.dat:
    // chosen before any setting is read.
    static void useProgramSettings();
    // Raises the main thread and starts the engine's plug-ins; their replies
    // and broadcasts are posted to `host`, the main window's target. Then
    // the saved output parameters and equaliser go to the output library.
    void startEngine(uint32_t host);
    // Keeps the program's path in the registry for other programs (errors
    // are not reported).
    static void recordExecutablePath(const std::string& path);
    // The current playlist (nothing selected), the favourites, the recent
    // list, and the sequencer, which plays when the switches and "autoStart"
    // say and shows through `view` (the main window).
    void createPlaylists(const Switches& switches, SequencerView& view);
    // The broadcasts the front end handles, and the main thread's name in the
    // debug output.
    void listenToEngineNotifications();
    // playlist.dat; a missing, foreign or damaged file gives a new empty
    // playlist. Stale temporaries of killed writes go first.
    void loadCurrentPlaylist();
    // The command line's paths, made absolute, as one open batch.
    void openCommandLinePaths(const Switches& switches, std::string_view workingFolder);
    // The line the batch selected, else the saved "curFileN" when it is a
    // file, else the first file.
    void selectStartLine();
    // favorite.m3u (made when missing) and recent.dat.
    void loadFavoritesAndRecent();
    void finishStartup() { ready_ = true; }

    // ---- The open batch: the command line, external requests, commands -------

    void openBegin(int32_t flags);
    // A path of 260 bytes or more is left out (the engine's name buffers would
    // cut it into another path).
    void openAdd(std::string_view path, int32_t flags);
    void openEnd(int32_t flags);

    // ---- Favourites and recent list: the commands' changes, saved at once ----

    // Appends `path` to the favourites and queries its information.
    void addFavorite(std::string_view path);
    // Deletes the favourites named exactly `path`.
    void deleteFavorites(std::string_view path);
    // Puts a playlist or folder the user opened at the top of the recent list.
    void addRecent(std::string_view path);

    // The sequencer: the current playlist, its current line and the player
    // (exists from createPlaylists to release).
    Sequencer& sequencer() { return *sequencer_; }
    const Sequencer& sequencer() const { return *sequencer_; }
    bool hasSequencer() const { return sequencer_ != nullptr; }

    // An engine message posted to the main window.
    void handleEngineMessage(const EngineMessage& message);

    // ---- Shutdown, in this order ---------------------------------------------

    // playlist.dat and "curFileN".
    void savePlaylistAndLine();
    // "outParams" and "dspData" as the output library holds them now.
    void saveOutputSettings();
    // Closes the player, frees the playlists, the plug-ins and pending tag
    // writes. Runs once; also on destruction.
    void release();

    // ---- What windows observe ------------------------------------------------

    // The main window's target: engine replies and broadcasts go there.
    uint32_t host() const { return host_; }
    // Start-up is over and shutdown has not begun.
    bool ready() const { return ready_; }
    // The three playlists of the process (null before createPlaylists).
    Playlist currentPlaylist() const { return sequencer_ ? sequencer_->playlist() : nullptr; }
    Playlist favorites() const { return favorites_.get(); }
    Playlist recent() const { return recent_.get(); }
    const StateFiles& files() const { return files_; }
    // The group of the current line; -1 when it has none.
    int32_t currentGroup() const { return sequencer_ ? sequencer_->curGroupN() : -1; }
    // Makes a line current, as choosing it in a menu does: a group line
    // selects its first file.
    void selectLine(int32_t line);
    int32_t currentLine() const { return sequencer_ ? sequencer_->curFileN() : -1; }
    std::string lineName(int32_t line) const;
    bool playWanted() const { return sequencer_ && sequencer_->playWanted(); }
    bool streamOpen() const { return sequencer_ && sequencer_->playHandle() != 0; }
    int32_t positionMs() const { return sequencer_ ? sequencer_->positionMs() : 0; }
    int32_t lengthMs() const { return sequencer_ ? sequencer_->lengthMs() : 0; }
    // The known playing time of the current playlist (its top lines' times
    // summed over their branches); 0 while no time is known.
    int64_t playlistTimeMs() const;
    // "key=value" lines for the test hooks: ready, lines, curFileN, playWanted,
    // playing, then "line=<level> <name>" for the first 64 lines.
    std::string describe() const;

  private:
    StateFiles files_;
    bool engineStarted_ = false;
    uint32_t host_ = 0;
    PlaylistPtr favorites_;
    PlaylistPtr recent_;
    std::unique_ptr<Sequencer> sequencer_;
    std::unique_ptr<EngineEvents> events_;
    int32_t selectedByBatch_ = -1;
    bool ready_ = false;
    bool released_ = false;
};

}  // namespace sv::app
