// Play sequencing: the current playlist and the one line of it that is
// current, how paths are opened into it, which file comes next under shuffle
// and the repeat modes, and how each file is opened, started, faded, joined
// without a gap and sought. The engine answers by messages (the replies
// below); every reply names its instance and is compared with the handles
// kept here, so a late reply of a replaced instance changes nothing but is
// still cleaned up. Main thread only; no Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/play_order.h"
#include "app/core/sequencer_listener.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"

namespace sv::app {

class SequencerView;

// The front end's own message: the scan request, wParam = direction.
inline constexpr uint32_t CMD_Scan = 1044;

inline constexpr int kForward = 0;
inline constexpr int kBackward = 1;

class Sequencer {
  public:
    // `host` is the main window's target: the engine's replies and the scan
    // request go there.
    Sequencer(uint32_t host, SequencerView& view);
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    void addListener(SequencerListener* listener);
    void removeListener(SequencerListener* listener);

    // ---- The current playlist -------------------------------------------

    Playlist playlist() const { return playlist_.get(); }
    int32_t lineCount() const;
    // Clears it to one root line (flags 0x10404, "<New playlist>").
    void newEmptyPlaylist();
    // A playlist without lines (a missing playlist.dat) gets its root line.
    void ensureNotEmpty();
    // After any change of the lines: information queries for lines without
    // any, the indexes, the open list menus and the editors (listeners).
    void refreshPlaylist();
    // The nearest line before `line` with a smaller level; -1 when none.
    int32_t groupOf(int32_t line) const;
    bool isFileLine(int32_t line) const;
    // Every line index sorted by path (plSortIndex key 1), for plFind.
    std::span<const int32_t> pathIndex() const { return order_.pathIndex(); }

    // ---- Opening paths ----------------------------------------------------

    void openBegin(int32_t flags);
    void openAdd(std::string_view path, int32_t flags);
    void openEnd(int32_t flags);
    void openPath(std::string_view path, int32_t flags);
    void openList(const std::vector<std::string>& paths, int32_t flags);

    // ---- Selection ----------------------------------------------------------

    // The line "next" (kForward) or "prev" (kBackward) would select, or -1.
    int32_t nextIndex(int direction) const;
    // Makes `index` current (a group line: the next file in the direction)
    // and opens it while playing, else defers it; -1 clears the selection.
    void selectFile(int32_t index, int direction);
    void nextFile(int direction);
    void nextGroup(int direction);
    // Lines before the current one were removed (a disc went) and the
    // current file now stands at `line`: the indexes follow it without a new
    // selection, so the playing song goes on.
    void followCurrentLine(int32_t line);
    // The current line was removed (a playlist editor deleted it): no line
    // is current any more, but the playing stream goes on.
    void forgetCurrentLine();

    // ---- Play commands --------------------------------------------------------

    void play();
    void stop();
    void play2();
    void stop2();
    void fadePlay();
    void fadeStop();
    void togglePlay();
    void fadeTogglePlay();
    // Start-up: the switches and "autoStart" say whether to play.
    void setPlayWanted(bool wanted) { playWanted_ = wanted; }

    // ---- Seeking ----------------------------------------------------------------

    // "rewind:" / "forward:": by `deltaMs` from the slider's position, within
    // 0 … the slider's maximum; only with an open, seekable stream.
    void seekBy(int64_t deltaMs);
    // The slider was released at `ms`.
    void seekTo(int32_t ms);
    // The timer's slider position (the main window keeps it while dragged).
    void setSliderPosition(int32_t ms) { sliderPosition_ = ms; }

    // ---- The timer ------------------------------------------------------------------

    // Every 250 ms: the slider's maximum and position (unless seeking), the
    // cross-fade trigger and the early open of a gapless join.
    void tick();

    // ---- The engine's replies (the handlers of the engine events) --------------------

    void openOk(uint32_t instance, const inOpenOkRec& opened);
    void openFailed(uint32_t instance);
    void statusChanged(uint32_t instance, int32_t code);
    void endOfFile(uint32_t instance);
    void closed(uint32_t instance);
    // CMD_Scan.
    void scan(int direction);

    // ---- Titles ----------------------------------------------------------------------

    const std::string& groupTitle() const { return groupTitle_; }
    const std::string& fileTitle() const { return fileTitle_; }
    void setGroupTitle(std::string title);
    void setFileTitle(std::string title);

    // ---- State -----------------------------------------------------------------------

    uint32_t host() const { return host_; }
    const std::string& curFile() const { return curFile_; }
    int32_t curFileN() const { return curFileN_; }
    int32_t curGroupN() const { return curGroupN_; }
    uint32_t playHandle() const { return playHandle_; }
    uint32_t openingHandle() const { return openingHandle_; }
    int32_t playFileN() const { return playFileN_; }
    bool playWanted() const { return playWanted_; }
    bool openDeferred() const { return openDeferred_; }
    bool seeking() const { return seeking_; }
    // How many streams became current so far (a test hook's count).
    int64_t streamsOpened() const { return streamsOpened_; }
    // Position and length of the open stream (0 without one).
    int32_t positionMs() const;
    int32_t lengthMs() const;

    // ---- Listeners' fan-out (the engine events tell through these) -----------------

    void notifyLineChanged(int32_t line);
    void notifyTotalsChanged();
    void notifyDescription(const std::string& path, const std::string& description, int32_t timeMs);
    void notifyMixerChanged(std::span<const uint8_t, 16> block);
    void notifyMasterVolume(int32_t volume, bool mute);

    // Shutdown: closes every stream and open without a fade.
    void closeAll();

  private:
    // The settings a gapless join was made under: a change drops it.
    struct SequenceSettings {
        bool loop1 = false, loop2 = false, shuffle = false, crossfade = false;
        bool operator==(const SequenceSettings&) const = default;
    };
    struct Join {
        uint32_t handle = 0;  // the early open, 0 = none
        int32_t line = -1;    // the line it plays
        bool opened = false;  // IN_RE_Open_Ok came: it waits for the join
        SequenceSettings settings;
    };

    void openCurrent();
    void closeStream(uint32_t handle);
    void startOpened(uint32_t instance, int32_t flags);
    // The steps every stream that becomes current takes: sampler, video,
    // titles, the visualiser's song block, the listeners.
    void announceStream(const inOpenOkRec& opened);
    // The play commands' common steps: playing wanted (a deferred file
    // opens) or not (a join is dropped); true when an open stream is to be
    // told.
    bool wantPlaying();
    bool wantStopped();
    // Counts an open that came to nothing; after a whole pass of them,
    // playing is no longer wanted and the selection is deferred (true).
    bool walkedAWholePass();
    static SequenceSettings sequenceSettings();
    void showTitlesOfSelection();
    void postScan(int direction);
    void crossfadeTrigger();
    void gaplessTrigger();
    void dropJoin();
    bool promoteJoin();
    template <typename Call>
    void tell(Call call);

    const uint32_t host_;
    SequencerView& view_;
    std::vector<SequencerListener*> listeners_;
    PlaylistPtr playlist_;
    PlayOrder order_;

    std::string curFile_;
    int32_t curFileN_ = -1;
    int32_t curGroupN_ = -1;
    uint32_t playHandle_ = 0;
    std::string playFile_;
    int32_t playFileN_ = -1;
    uint32_t openingHandle_ = 0;
    openContext* openContext_ = nullptr;
    uint32_t closeAfterOpen_ = 0;
    bool playWanted_ = false;
    bool openDeferred_ = false;
    int scanDir_ = kForward;
    bool crossfadeArmed_ = false;
    bool seeking_ = false;
    int32_t firstAdded_ = -1;
    // A whole pass of scan requests without an open stops the walk.
    int32_t failedOpensInRow_ = 0;
    int32_t seekMaximum_ = 0;
    bool seekEnabled_ = false;
    int32_t sliderPosition_ = 0;
    std::string groupTitle_, fileTitle_;
    Join join_;
    openContext* joinContext_ = nullptr;  // the engine's, as openContext_
    bool joinTried_ = false;              // the open stream was already offered a join
    int32_t playFlags_ = 0;               // the open flags of the playing stream
    int64_t streamsOpened_ = 0;
    // The status blocks: the open streams write into `status_`; an early
    // open of a gapless join writes into `joinStatus_` until it is joined,
    // when the two swap roles.
    std::unique_ptr<playStatus> status_;
    std::unique_ptr<playStatus> joinStatus_;
};

}  // namespace sv::app
