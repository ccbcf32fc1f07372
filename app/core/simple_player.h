// The small player that plays the current playlist from the selected line
// onward, one file after the other, until play sequencing replaces it. It owns
// the status block every open stream writes into.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/current_playlist.h"
#include "app/core/engine_message.h"

namespace sv::app {

class SimplePlayer {
  public:
    // `host` is the main window's target: the engine's replies go there.
    SimplePlayer(CurrentPlaylist& playlist, uint32_t host);
    ~SimplePlayer();
    SimplePlayer(const SimplePlayer&) = delete;
    SimplePlayer& operator=(const SimplePlayer&) = delete;

    // Makes a line current; opens and plays it when playing is wanted.
    void select(int32_t line);
    void setPlayWanted(bool wanted);
    bool playWanted() const { return playWanted_; }
    // "play": playing is wanted; the open stream plays, or the current line
    // opens when none is open or on its way.
    // With `fadeMs` the stream fades in by `fadeMode`; `fromStart` plays from
    // the beginning.
    void play(int32_t fadeMs = 0, int32_t fadeMode = 0, bool fromStart = false);
    // "stop": playing is not wanted; the open stream stops where it is (or,
    // with `rewind`, goes back to its start), fading out over `fadeMs`.
    void stop(int32_t fadeMs = 0, int32_t fadeMode = 0, bool rewind = false);
    // Moves the open stream by `deltaMs`, kept within the stream.
    void seekBy(int32_t deltaMs);
    // A stream is open (its position and length are known).
    bool streamOpen() const { return playHandle_ != 0; }

    int32_t currentLine() const { return currentLine_; }
    // A file is played or on its way: between two files the next one opens
    // while the last one's close is still answered.
    bool playing() const { return playHandle_ != 0 || openingHandle_ != 0; }
    int32_t positionMs() const;
    int32_t lengthMs() const;

    // The engine's replies to the host (IN_RE_*). False for other messages.
    bool handle(const EngineMessage& message);

    // Closes the open stream (shutdown, or before opening another).
    void close();

  private:
    void openCurrent();
    void advance();
    void onOpened(uint32_t instance);
    void onOpenFailed(uint32_t instance);

    CurrentPlaylist& playlist_;
    uint32_t host_;
    bool playWanted_ = false;
    int32_t currentLine_ = -1;
    uint32_t playHandle_ = 0;     // the stream that plays
    uint32_t openingHandle_ = 0;  // the open not answered yet
    openContext* openContext_ = nullptr;
    playStatus status_{};
};

}  // namespace sv::app
