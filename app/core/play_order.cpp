// The indexes of the current playlist and the walk through them. The shuffle
// is the playlist's own (sort type 4), so it is a permutation of the file
// lines drawn from the process's generator; it is drawn at every rebuild,
// that is at every change of the lines, not at every pass.
#include "app/core/play_order.h"

#include <algorithm>
#include <numeric>

namespace sv::app {

namespace {

constexpr int32_t kSortByPath = 1;
constexpr int32_t kSortShuffle = 4;

int32_t levelOf(Playlist pl, int32_t line) {
    return plGetRec(pl, line)->level;
}

}  // namespace

void PlayOrder::rebuild(Playlist pl) {
    const int32_t count = plGetCount(pl);
    playOrder_.clear();
    for (int32_t line = 0; line < count; ++line)
        if (!(plGetRec(pl, line)->flags & flBranch)) playOrder_.push_back(line);
    shuffleOrder_ = playOrder_;
    if (!shuffleOrder_.empty())
        plSortIndex(pl, kSortShuffle, shuffleOrder_.data(),
                    static_cast<int32_t>(shuffleOrder_.size()));
    pathIndex_.resize(static_cast<size_t>(count));
    std::iota(pathIndex_.begin(), pathIndex_.end(), 0);
    if (count > 0) plSortIndex(pl, kSortByPath, pathIndex_.data(), count);
}

int32_t PlayOrder::nextIndex(Playlist pl, int32_t current, bool forward, bool shuffle,
                             bool repeatGroup) const {
    const std::vector<int32_t>& order = shuffle ? shuffleOrder_ : playOrder_;
    std::vector<int32_t> group;
    const std::vector<int32_t>* candidates = &order;
    const int32_t count = plGetCount(pl);
    if (repeatGroup && current >= 0 && current < count) {
        // The files beside the current one: its run of lines at its level or
        // deeper, of which only those at exactly its level take part.
        const int32_t level = levelOf(pl, current);
        int32_t first = current, last = current;
        while (first > 0 && levelOf(pl, first - 1) >= level) --first;
        while (last + 1 < count && levelOf(pl, last + 1) >= level) ++last;
        for (int32_t line : order)
            if (line >= first && line <= last && levelOf(pl, line) == level)
                group.push_back(line);
        candidates = &group;
    }
    const std::vector<int32_t>& list = *candidates;
    if (list.empty()) return -1;
    if (list.size() == 1) return list.front();
    const auto at = std::find(list.begin(), list.end(), current);
    if (at == list.end()) return forward ? list.front() : list.back();
    if (forward) return std::next(at) == list.end() ? list.front() : *std::next(at);
    return at == list.begin() ? list.back() : *std::prev(at);
}

}  // namespace sv::app
