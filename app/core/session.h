// The session: the program's state that commands act on and windows observe.
// It holds the engine's plug-ins, the current playlist and its open batch, the
// favourites and recent lists, the player and the saved state of the playlist
// editors. The main window's creation and release call its phases in their
// fixed order; everything runs on the main thread. No Qt here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/current_playlist.h"
#include "app/core/engine_message.h"
#include "app/core/simple_player.h"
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
    // list, and the player, which plays when the switches and "autoStart" say.
    void createPlaylists(const Switches& switches);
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
    // The playlist editors' saved states, kept until the editors land.
    void restoreEditors();
    void finishStartup() { ready_ = true; }

    // ---- The open batch: the command line, external requests, commands -------

    void openBegin(int32_t flags);
    // A path of 260 bytes or more is left out (the engine's name buffers would
    // cut it into another path).
    void openAdd(std::string_view path, int32_t flags);
    void openEnd(int32_t flags);

    // ---- Play control: the commands "play" and "stop" -------------------------

    void play() {
        if (player_) player_->play();
    }
    void stop() {
        if (player_) player_->stop();
    }

    // ---- Favourites and recent list: the commands' changes, saved at once ----

    // Appends `path` to the favourites and queries its information.
    void addFavorite(std::string_view path);
    // Deletes the favourites named exactly `path`.
    void deleteFavorites(std::string_view path);
    // Puts a playlist or folder the user opened at the top of the recent list.
    void addRecent(std::string_view path);

    // ---- Today's player: the play commands ------------------------------------

    // "prev", "next": the previous or next file of the playlist.
    void stepFile(int direction);
    // "prevpl", "nextpl": the first file after the next group line, or the
    // last file before the current group line.
    void stepGroup(int direction);
    // "play2", "stop2", "fadeplay", "fadestop": as play and stop, from and back
    // to the start, or faded over "cfduration" by "fademode".
    void playFromStart();
    void stopAndRewind();
    void fadePlay();
    void fadeStop();
    // "rewind:", "forward:": seeks by `seconds` within the open stream.
    void seekBy(int32_t seconds);

    // An engine message posted to the main window.
    void handleEngineMessage(const EngineMessage& message);

    // ---- Shutdown, in this order ---------------------------------------------

    // playlist.dat and "curFileN".
    void savePlaylistAndLine();
    // "outParams" and "dspData" as the output library holds them now.
    void saveOutputSettings();
    void saveEditors();
    // Closes the player, frees the playlists, the plug-ins and pending tag
    // writes. Runs once; also on destruction.
    void release();

    // ---- What windows observe ------------------------------------------------

    // The main window's target: engine replies and broadcasts go there.
    uint32_t host() const { return host_; }
    // Start-up is over and shutdown has not begun.
    bool ready() const { return ready_; }
    // The three playlists of the process (null before createPlaylists).
    Playlist currentPlaylist() const { return current_ ? current_->get() : nullptr; }
    Playlist favorites() const { return favorites_.get(); }
    Playlist recent() const { return recent_.get(); }
    const StateFiles& files() const { return files_; }
    // The group of the current line: the nearest branch line above it one
    // level up; -1 when it has none.
    int32_t currentGroup() const;
    // Makes a line current, as choosing it in a menu does: a group line
    // selects its first file.
    void selectLine(int32_t line);
    int32_t currentLine() const { return player_ ? player_->currentLine() : -1; }
    std::string lineName(int32_t line) const;
    bool playWanted() const { return player_ && player_->playWanted(); }
    bool streamOpen() const { return player_ && player_->streamOpen(); }
    int32_t positionMs() const { return player_ ? player_->positionMs() : 0; }
    int32_t lengthMs() const { return player_ ? player_->lengthMs() : 0; }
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
    std::unique_ptr<CurrentPlaylist> current_;
    PlaylistHandle favorites_;
    PlaylistHandle recent_;
    std::unique_ptr<SimplePlayer> player_;
    std::vector<EditorFile> editors_;  // open editors' state (stand-ins until editors land)
    std::vector<std::string> restoredEditors_;  // names read at start-up
    int32_t selectedByBatch_ = -1;
    bool ready_ = false;
    bool released_ = false;
};

// The tags the front end's information queries carry: the scanner echoes them
// back with each answer.
inline constexpr int32_t kCurrentPlaylistQueryTag = 1;
inline constexpr int32_t kFavoritesQueryTag = 2;

}  // namespace sv::app
