// What later windows (playlist editors, the file information window, the
// equaliser, the menus) hear from play sequencing. A listener registers with
// the sequencer and is told on the main thread, in registration order. Every
// call has an empty default, so a listener overrides what it needs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sv::app {

class SequencerListener {
  public:
    virtual ~SequencerListener() = default;

    // The current line (and with it the current group) changed; -1: none.
    virtual void currentLineChanged(int32_t /*line*/, int32_t /*group*/) {}
    // The current playlist's lines changed and its indexes were rebuilt.
    virtual void playlistRefreshed() {}
    // One line's description, information, time or size changed.
    virtual void lineChanged(int32_t /*line*/) {}
    // A batch of information answers ended: the branch totals are new.
    virtual void totalsChanged() {}
    // The current playlist is about to be replaced by a new one: a window
    // showing it takes its own copy first.
    virtual void beforeNewPlaylist() {}
    // A description (and a time in ms, 0 = unknown) arrived for a path.
    virtual void descriptionArrived(const std::string& /*path*/, const std::string& /*description*/,
                                    int32_t /*timeMs*/) {}
    // A stream opened for `file`: the open flags (SV_OPENED_*) and the video
    // size.
    virtual void streamOpened(int32_t /*flags*/, int32_t /*videoWidth*/, int32_t /*videoHeight*/,
                              const std::string& /*file*/) {}
    // A mixer control changed: the 16-byte block (control, volume, balance,
    // mute).
    virtual void mixerChanged(std::span<const uint8_t, 16> /*block*/) {}
    // The master volume (0 … 65535) or mute changed.
    virtual void masterVolumeChanged(int32_t /*volume*/, bool /*mute*/) {}
};

}  // namespace sv::app
