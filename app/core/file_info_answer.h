// RE_File_Info: one answer of the file scanner applied to the lines it
// concerns, in the current playlist and the favourites. Main thread; no Qt.
#pragma once

#include "engine/engine.h"

namespace sv::app {

class Sequencer;

// Applies the answer: to the one line its tag and index name, when the tag is
// the current playlist's or the favourites' own; otherwise (an answer for
// everyone, or a tag some plug-in made up) to every line of either list that
// has the answer's name. Then the titles, the open list menus and, at the end
// of the current playlist's batch, its totals.
void applyFileInfo(Sequencer& sequencer, Playlist favorites, const fileInfoRec& answer);

}  // namespace sv::app
