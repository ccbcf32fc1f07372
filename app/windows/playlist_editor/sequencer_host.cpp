/*
 * Forwards the editor host's calls to the sequencer, which holds the current playlist and its
 * current line.
 */
#include "app/core/sequencer.h"
#include "app/windows/playlist_editor/editor_host.h"

namespace sv::app {

Playlist SequencerHost::currentPlaylist() const {
    return sequencer_.playlist();
}

int32_t SequencerHost::currentLine() const {
    return sequencer_.curFileN();
}

// A negative line clears the current line instead of following one.
void SequencerHost::moveCurrentLine(int32_t line) {
    if (line < 0)
        sequencer_.forgetCurrentLine();
    else
        sequencer_.followCurrentLine(line);
}

void SequencerHost::refreshCurrentPlaylist() {
    sequencer_.refreshPlaylist();
}

void SequencerHost::playLine(int32_t line) {
    // The line is selected with kForward before play starts.
    sequencer_.selectFile(line, kForward);
    sequencer_.play();
}

}  // namespace sv::app
