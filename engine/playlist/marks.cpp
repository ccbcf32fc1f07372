// Marks: a value in a line's record that survives edits of the playlist, so
// the front end can find its current line again after deleting branches.
#include <cstdint>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"

namespace engine = sv::engine;

extern "C" SV_EXPORT void plMarkLine(Playlist pl, int32_t index, int32_t value) {
    if (PlLine* line = plGetRec(pl, index)) line->mark = value;
}

extern "C" SV_EXPORT int32_t plFindMark(Playlist pl, int32_t value) {
    for (int32_t i = 0; i < plGetCount(pl); ++i)
        if (engine::lineAt(*pl, i).mark == value) return i;
    return -1;
}

extern "C" SV_EXPORT void plDelMarks(Playlist pl) {
    for (int32_t i = 0; i < plGetCount(pl); ++i) engine::lineAt(*pl, i).mark = 0;
}
