// What the playlist editors need of the main window's side: the current
// playlist, its current line, and the sequencer's steps after the editors
// changed its lines. The editors never touch the sequencer directly, so the
// model runs against the real one (SequencerHost) or a stand-in. Main thread
// only; no Qt.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace sv::app {

class Sequencer;

class CurrentPlaylistHost {
  public:
    virtual Playlist currentPlaylist() const = 0;
    // The current file's line, -1 when none.
    virtual int32_t currentLine() const = 0;
    // Lines were inserted or removed before the current one: it now stands at
    // `line`. -1: its line was removed; the playing stream goes on.
    virtual void moveCurrentLine(int32_t line) = 0;
    // After the editors changed the current playlist's lines: information
    // queries, the play indexes, the listeners.
    virtual void refreshCurrentPlaylist() = 0;
    // Selects `line` of the current playlist and plays it.
    virtual void playLine(int32_t line) = 0;

  protected:
    ~CurrentPlaylistHost() = default;
};

// The host over the program's sequencer.
class SequencerHost final : public CurrentPlaylistHost {
  public:
    explicit SequencerHost(Sequencer& sequencer) : sequencer_(sequencer) {}

    Playlist currentPlaylist() const override;
    int32_t currentLine() const override;
    void moveCurrentLine(int32_t line) override;
    void refreshCurrentPlaylist() override;
    void playLine(int32_t line) override;

  private:
    Sequencer& sequencer_;
};

}  // namespace sv::app
