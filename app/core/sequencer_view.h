// What play sequencing shows and asks of the main window. The sequencer and
// the engine's replies live in the core, which knows no widget: the main
// window implements this and does the showing. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace sv::app {

class SequencerView {
  public:
    virtual ~SequencerView() = default;

    // The title lines changed: the current group's and file's descriptions
    // (either may be empty).
    virtual void showTitles(const std::string& groupTitle, const std::string& fileTitle) = 0;
    // The seek slider's maximum in ms (0: nothing to seek).
    virtual void setSeekMaximum(int32_t ms) = 0;
    // The slider's position in ms; a slider being dragged keeps its own.
    virtual void setSeekPosition(int32_t /*ms*/) {}
    // Whether the slider takes input: only for streams that can be sought.
    virtual void setSeekEnabled(bool enabled) = 0;
    // A stream opened for the current file: the window's title, the caption
    // and the tray's tooltip and balloon follow its description.
    virtual void showStreamTitle(const std::string& description) = 0;
    // A modal information box ("Items you selected contain no playable files").
    virtual void showInformation(const std::string& text) = 0;
    // A modal error box (the engine's RE_Error).
    virtual void showError(const std::string& text) = 0;
    // Offers a drive ("D:") whose disc arrived: the open flags the user chose
    // (openEnqueue, openStart, openReplace, 0 for a new list), or -1 when the
    // offer was declined.
    virtual int32_t chooseDiscOpenFlags(const std::string& drive) = 0;
    // The video window goes (no stream with video is open any more).
    virtual void closeVideoWindow() {}
    // The visualisation module ended: the window comes back when it was
    // minimised for it.
    virtual void visualisationClosed() {}
};

}  // namespace sv::app
