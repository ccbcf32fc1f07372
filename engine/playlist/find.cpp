// plFind: the run of lines with one name in an index list sorted by path.
//
// Rules kept here:
// - The list is sorted by name first and description second (sort key 1), and
//   names are compared here with the same collation (collation.cpp: the
//   locale's collator, then the lowered bytes), so one name's lines form one
//   run and names equal without regard to case are one name. The query is
//   prepared once; names are compared without building their keys.
// - The list is taken to hold every line: its length is the line count. An
//   entry naming no line reads as an empty name, never outside the playlist.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"

namespace sv::engine {

namespace {

struct Run {
    int32_t first = -1;
    int32_t last = -1;
};

Run findRun(const SvPlaylist& pl, std::string_view query, const int32_t* list) {
    const int32_t count = lineCount(pl);
    if (!list || count == 0) return {};
    const CollatedQuery collated(query);
    // <0, 0, >0 as the name at the position compares with the query.
    const auto compareAt = [&](int32_t position) {
        return collated.compare(nameAt(pl, list[position]));
    };
    int32_t low = 0;
    int32_t high = count - 1;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (compareAt(middle) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (compareAt(low) != 0) return {};
    Run run{low, low};
    while (run.first > 0 && compareAt(run.first - 1) == 0) --run.first;
    while (run.last < count - 1 && compareAt(run.last + 1) == 0) ++run.last;
    return run;
}

}  // namespace

}  // namespace sv::engine

extern "C" SV_EXPORT void plFind(Playlist pl, const char* name, const int32_t* indexList,
                                 int32_t* first, int32_t* last) {
    sv::engine::Run run;
    if (pl && name)
        run = sv::boundaryGuard("plFind", sv::engine::Run{},
                                [&] { return sv::engine::findRun(*pl, name, indexList); });
    if (first) *first = run.first;
    if (last) *last = run.last;
}
