// The small player: one stream at a time, no fades, no shuffle or repeat.
// The engine answers asynchronously, so replies are matched to the instance
// they name: an answer from a stream we already left is only tidied up
// (closed instances are stopped), never acted on. An open that no player
// takes moves on to the next file, and the end of the last file stops.
#include "app/core/simple_player.h"

#include <algorithm>

namespace sv::app {

SimplePlayer::SimplePlayer(CurrentPlaylist& playlist, uint32_t host)
    : playlist_(playlist), host_(host) {}

SimplePlayer::~SimplePlayer() {
    close();
}

void SimplePlayer::select(int32_t line) {
    currentLine_ = playlist_.isPlayable(line) ? line : -1;
    if (playWanted_) openCurrent();
}

void SimplePlayer::setPlayWanted(bool wanted) {
    playWanted_ = wanted;
}

void SimplePlayer::play(int32_t fadeMs, int32_t fadeMode, bool fromStart) {
    playWanted_ = true;
    if (playHandle_) {
        if (fromStart) inSeek(playHandle_, 0);
        inPlay(playHandle_, fadeMs, fadeMode);
    } else if (!openingHandle_ && currentLine_ >= 0) {
        openCurrent();
    }
}

void SimplePlayer::stop(int32_t fadeMs, int32_t fadeMode, bool rewind) {
    playWanted_ = false;
    if (!playHandle_) return;
    inStop(playHandle_, fadeMs, fadeMode);
    if (rewind) inSeek(playHandle_, 0);
}

void SimplePlayer::seekBy(int32_t deltaMs) {
    if (!playHandle_) return;
    const int64_t target = int64_t(status_.positionMs) + deltaMs;
    inSeek(playHandle_, int32_t(std::clamp<int64_t>(target, 0, std::max(status_.lengthMs, 0))));
}

int32_t SimplePlayer::positionMs() const {
    return playHandle_ ? status_.positionMs : 0;
}

int32_t SimplePlayer::lengthMs() const {
    return playHandle_ ? status_.lengthMs : 0;
}

void SimplePlayer::openCurrent() {
    if (openingHandle_) inClose(openingHandle_, 0, 0);
    openingHandle_ = 0;
    // When no file from here on has a player, the selection stays where it was.
    for (int32_t line = currentLine_; line >= 0; line = playlist_.nextPlayable(line + 1)) {
        openingHandle_ = inOpen(plGetName(playlist_.get(), line), host_, &status_, &openContext_);
        if (openingHandle_) {
            currentLine_ = line;
            return;
        }
    }
    close();
}

void SimplePlayer::advance() {
    const int32_t next = playlist_.nextPlayable(currentLine_ + 1);
    if (next < 0) {
        close();
        return;
    }
    currentLine_ = next;
    openCurrent();
}

void SimplePlayer::onOpened(uint32_t instance) {
    if (instance != openingHandle_) {
        inClose(instance, 0, 0);
        return;
    }
    if (playHandle_) inClose(playHandle_, 0, 0);
    playHandle_ = instance;
    openingHandle_ = 0;
    if (playWanted_) inPlay(playHandle_, 0, 0);
}

void SimplePlayer::onOpenFailed(uint32_t instance) {
    if (instance != openingHandle_) return;
    openingHandle_ = inOpenNext(&openContext_);
    if (!openingHandle_) advance();
}

bool SimplePlayer::handle(const EngineMessage& message) {
    const auto instance = static_cast<uint32_t>(message.sender);
    switch (message.number) {
        case IN_RE_Open_Ok:
            onOpened(instance);
            return true;
        case IN_RE_Open_Err:
            onOpenFailed(instance);
            return true;
        case IN_RE_Eof:
            if (instance == playHandle_) advance();
            return true;
        case IN_RE_Closed:
            if (instance == playHandle_) playHandle_ = 0;
            stopPlugin(instance);
            return true;
        case IN_RE_Status:
            return true;
        default:
            return false;
    }
}

void SimplePlayer::close() {
    if (playHandle_) inClose(playHandle_, 0, 0);
    if (openingHandle_) inClose(openingHandle_, 0, 0);
    playHandle_ = 0;
    openingHandle_ = 0;
}

}  // namespace sv::app
