// The main window's listener on the sequencer: each call it hears becomes
// the window's Qt signal of the same name, so later windows connect to the
// main window instead of registering with the Qt-free core. Main thread.
#pragma once

#include "app/core/sequencer_listener.h"

namespace sv::app {

class TMainWnd;

class SequencerSignals final : public SequencerListener {
  public:
    explicit SequencerSignals(TMainWnd& window) : window_(window) {}

    void currentLineChanged(int32_t line, int32_t group) override;
    void playlistRefreshed() override;
    void lineChanged(int32_t line) override;
    void totalsChanged() override;
    void beforeNewPlaylist() override;
    void descriptionArrived(const std::string& path, const std::string& description,
                            int32_t timeMs) override;
    void streamOpened(int32_t flags, int32_t videoWidth, int32_t videoHeight,
                      const std::string& file) override;
    void mixerChanged(std::span<const uint8_t, 16> block) override;
    void masterVolumeChanged(int32_t volume, bool mute) override;

  private:
    TMainWnd& window_;
};

}  // namespace sv::app
