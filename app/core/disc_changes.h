// BC_CD_Loaded beyond the remembered identity: a disc that arrives is offered
// for opening when its own files ask for it; a disc that goes takes its lines
// out of the current playlist while the current line stays current. Main
// thread; no Qt.
#pragma once

#include <functional>
#include <string>

namespace sv::app {

class Sequencer;
class SequencerView;

// The folder that shows a drive's disc as files; "" when there is none.
using DiscFolderFinder = std::function<std::string(char drive)>;

// The mount point of the drive's data track; "" when its device is not
// mounted (an audio-only disc, a CD image, no disc, a letter of no drive).
std::string mountedDataTrack(char drive);

// The disc shown in `folder` asks to be opened: "AutoOpen" in section
// "Sonvel" of its autorun.inf is not 0 ("0x" reads hexadecimal), or else one
// of the names of the setting "cdAutoOpen" is a file in its root.
bool discAsksToOpen(const std::string& folder);

// A disc arrived in `drive`: when it asks, "X:" is offered through the view
// and opened with the flags chosen.
void offerArrivedDisc(Sequencer& sequencer, SequencerView& view, char drive,
                      const DiscFolderFinder& folderOf);

// The disc left `drive`: the branches of its lines ("x:" in any case) leave
// the current playlist. The current line stays current where it survives
// (the song plays on); when it went, the first file is selected.
void dropLinesOfDrive(Sequencer& sequencer, char drive);

}  // namespace sv::app
