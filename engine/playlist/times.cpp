// plCalcTimes: the time, file count and size of every branch as the sums over
// its direct children.
//
// Rules kept here:
// - Computed are the lines at level 0 and, below each computed branch line
//   (flBranch), its direct children: the lines of its branch exactly one level
//   deeper. A line deeper than that which is not inside a direct child is not
//   counted; a non-branch line counts as one file and keeps its own time and
//   size.
// - No recursion: grouped playlists choose their levels freely, so the depth
//   is the caller's. One forward pass finds each line's parent, one backward
//   pass sums children before their parents.
// - Sums are taken in 64 bits and saturate at the int32 field's range: a
//   large library passes 2^31 ms (about 596 hours).
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"

namespace sv::engine {

namespace {

constexpr int32_t kNoParent = -1;

int32_t saturated(int64_t sum) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(sum < low ? low : sum > high ? high : sum);
}

// For each line: the computed branch line it is a direct child of, kNoParent
// for a top line, and whether it is computed at all.
struct Parents {
    std::vector<int32_t> parent;
    std::vector<bool> computed;
};

// The nearest line above with a lower level encloses a line directly; the
// line is its child only when that level is exactly one less.
Parents findParents(const SvPlaylist& pl) {
    const int32_t count = lineCount(pl);
    Parents result{std::vector<int32_t>(size_t(count), kNoParent),
                   std::vector<bool>(size_t(count), false)};
    std::vector<int32_t> open;  // lines whose branch is still open, levels rising
    for (int32_t i = 0; i < count; ++i) {
        const PlLine& line = lineAt(pl, i);
        while (!open.empty() && lineAt(pl, open.back()).level >= line.level) open.pop_back();
        if (line.level == 0) {
            result.computed[size_t(i)] = true;
        } else if (!open.empty()) {
            const int32_t above = open.back();
            const PlLine& enclosing = lineAt(pl, above);
            if (result.computed[size_t(above)] && (enclosing.flags & flBranch) &&
                int64_t{enclosing.level} + 1 == line.level) {
                result.parent[size_t(i)] = above;
                result.computed[size_t(i)] = true;
            }
        }
        open.push_back(i);
    }
    return result;
}

struct Totals {
    int64_t time = 0;
    int64_t fileCount = 0;
    int64_t sizeKB = 0;
};

void calcTimes(SvPlaylist& pl) {
    const Parents parents = findParents(pl);
    std::vector<Totals> totals(parents.parent.size());
    for (int32_t i = lineCount(pl) - 1; i >= 0; --i) {
        if (!parents.computed[size_t(i)]) continue;
        PlLine& line = lineAt(pl, i);
        if (line.flags & flBranch) {
            const Totals& own = totals[size_t(i)];
            line.time = saturated(own.time);
            line.fileCount = saturated(own.fileCount);
            line.sizeKB = saturated(own.sizeKB);
        } else {
            line.fileCount = 1;
        }
        if (const int32_t parent = parents.parent[size_t(i)]; parent != kNoParent) {
            Totals& sum = totals[size_t(parent)];
            sum.time += line.time;
            sum.fileCount += line.fileCount;
            sum.sizeKB += line.sizeKB;
        }
    }
}

}  // namespace

}  // namespace sv::engine

extern "C" SV_EXPORT void plCalcTimes(Playlist pl) {
    if (pl) sv::boundaryGuard("plCalcTimes", [&] { sv::engine::calcTimes(*pl); });
}
