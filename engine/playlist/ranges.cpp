// Copying lines between playlists: single lines, ranges with a level delta,
// whole playlists and branches.
//
// Rules kept here:
// - Source and destination may be the same playlist. Lines are read by index
//   from the source while they are appended (appending never shifts them), and
//   the containers set aside texts that lie in their own storage.
// - An insert appends the copies and then moves them into place with one
//   reorder of each container, so inserting m lines into n costs O(n + m), not
//   O(n * m).
// - A branch is line i and the following lines whose level is greater; levels
//   may jump by more than one and are kept as they are.
// - A source range that does not lie inside the source copies nothing.
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"

namespace sv::engine {

namespace {

void appendFrom(SvPlaylist& destination, const SvPlaylist& source, int32_t index,
                int32_t levelDelta) {
    PlLine line = lineAt(source, index);
    line.level = shiftedLevel(line.level, levelDelta);
    aAdd(destination.lines, &line);
    slAdd(destination.names, slGet(source.names, index));
    slAdd(destination.descs, slGet(source.descs, index));
    slAdd(destination.infos, slGet(source.infos, index));
}

// Moves the lines from `moved` to the end so that they stand before `position`.
void moveTailTo(SvPlaylist& pl, int32_t position, int32_t moved) {
    const int32_t count = lineCount(pl);
    if (position >= moved || position < 0) return;
    std::vector<int32_t> order(static_cast<size_t>(count - position));
    const auto tail = static_cast<ptrdiff_t>(count - moved);
    std::iota(order.begin(), order.begin() + tail, moved);
    std::iota(order.begin() + tail, order.end(), position);
    aReorder(pl.lines, order.data(), position, count - 1);
    slReorder(pl.names, order.data(), position, count - 1);
    slReorder(pl.descs, order.data(), position, count - 1);
    slReorder(pl.infos, order.data(), position, count - 1);
}

bool validRange(const SvPlaylist& pl, int32_t first, int32_t n) {
    return first >= 0 && n > 0 && int64_t{first} + n <= lineCount(pl);
}

}  // namespace

int32_t branchEnd(const SvPlaylist& pl, int32_t index) {
    const int32_t count = lineCount(pl);
    const int32_t level = lineAt(pl, index).level;
    int32_t end = index + 1;
    while (end < count && lineAt(pl, end).level > level) ++end;
    return end;
}

void insertRange(SvPlaylist& destination, int32_t position, const SvPlaylist& source, int32_t first,
                 int32_t n, int32_t levelDelta) {
    if (!validRange(source, first, n)) return;
    const int32_t oldCount = lineCount(destination);
    for (int32_t i = first; i < first + n; ++i) appendFrom(destination, source, i, levelDelta);
    moveTailTo(destination, position, oldCount);
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT int32_t plAddFrom(Playlist destination, Playlist source, int32_t index) {
    if (!destination || !source || !engine::validIndex(*source, index)) return -1;
    engine::appendFrom(*destination, *source, index, 0);
    return engine::lineCount(*destination) - 1;
}

extern "C" SV_EXPORT void plInsFrom(Playlist destination, int32_t position, Playlist source,
                                    int32_t index) {
    plInsRange(destination, position, source, index, 1, 0);
}

extern "C" SV_EXPORT void plSetFrom(Playlist destination, int32_t position, Playlist source,
                                    int32_t index) {
    if (!destination || !source || !engine::validIndex(*source, index)) return;
    if (!engine::validIndex(*destination, position)) return;
    if (destination == source && position == index) return;
    plSetLine(destination, position, plGetRec(source, index), slGet(source->names, index),
              slGet(source->descs, index), slGet(source->infos, index));
}

extern "C" SV_EXPORT void plAddRange(Playlist destination, Playlist source, int32_t first,
                                     int32_t n, int32_t levelDelta) {
    plInsRange(destination, -1, source, first, n, levelDelta);
}

extern "C" SV_EXPORT void plInsRange(Playlist destination, int32_t position, Playlist source,
                                     int32_t first, int32_t n, int32_t levelDelta) {
    if (destination && source)
        engine::insertRange(*destination, position, *source, first, n, levelDelta);
}

extern "C" SV_EXPORT void plAdd(Playlist destination, Playlist source, int32_t levelDelta) {
    plInsert(destination, -1, source, levelDelta);
}

extern "C" SV_EXPORT void plInsert(Playlist destination, int32_t position, Playlist source,
                                   int32_t levelDelta) {
    plInsRange(destination, position, source, 0, plGetCount(source), levelDelta);
}

extern "C" SV_EXPORT int32_t plGetBranch(Playlist pl, int32_t index) {
    if (!pl || !engine::validIndex(*pl, index)) return 0;
    return engine::branchEnd(*pl, index) - index;
}

extern "C" SV_EXPORT void plAddBranch(Playlist destination, Playlist source, int32_t index,
                                      int32_t level) {
    plInsBranch(destination, -1, source, index, level);
}

extern "C" SV_EXPORT void plInsBranch(Playlist destination, int32_t position, Playlist source,
                                      int32_t index, int32_t level) {
    if (!source || !engine::validIndex(*source, index)) return;
    // The difference of two int32 levels, held inside int32 like every level.
    const int32_t delta =
        engine::shiftedLevel(level, -int64_t{engine::lineAt(*source, index).level});
    plInsRange(destination, position, source, index, plGetBranch(source, index), delta);
}
