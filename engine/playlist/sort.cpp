// Sorting: plSortIndex orders a list of line indexes by a sort type, plSort
// sorts a range of lines with it; reverse and shuffle are sort types too.
//
// Rules kept here:
// - Keys are built once per entry (sort_keys.cpp) and compared bytewise;
//   texts never move while comparing: an index list is sorted and every
//   container is reordered once.
// - The quicksort is the system's: pivot at the middle position, scans from
//   both ends, the pivot followed when it is swapped. It is not stable. It
//   recurses into the smaller part and loops on the larger, which gives the
//   same order as recursing left and looping right, with a stack of log n.
// - Shuffling draws from one seedable generator (seedPlaylistRandom) so that
//   tests can repeat an order.
// - Levels are not considered: callers sort ranges of siblings.
// - A list naming a line outside the playlist is left as it is.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"
#include "platform/immortal.h"

namespace sv::engine {

namespace {

struct Random {
    std::mutex mutex;
    std::mt19937 generator{std::random_device{}()};
};

Random& sharedRandom() {
    static Immortal<Random> shared;  // any thread may shuffle
    return *shared;
}

class QuickSort {
  public:
    explicit QuickSort(const SortKeys& keys) : keys_(keys) {}

    // Sorts positions into keys; order[k] is the k-th smallest afterwards.
    void run(std::vector<int32_t>& order) {
        if (!order.empty()) sort(order, 0, static_cast<int32_t>(order.size()) - 1);
    }

  private:
    int compare(int32_t a, int32_t b) const { return keys_.compare(size_t(a), size_t(b)); }

    // Returns the inner bounds (i, j) of the two parts left .. j and i .. right.
    std::pair<int32_t, int32_t> partition(std::vector<int32_t>& order, int32_t left,
                                          int32_t right) const {
        int32_t i = left;
        int32_t j = right;
        int32_t pivot = left + (right - left) / 2;
        do {
            while (compare(order[size_t(i)], order[size_t(pivot)]) < 0) ++i;
            while (compare(order[size_t(j)], order[size_t(pivot)]) > 0) --j;
            if (i <= j) {
                std::swap(order[size_t(i)], order[size_t(j)]);
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        return {i, j};
    }

    void sort(std::vector<int32_t>& order, int32_t left, int32_t right) const {
        while (left < right) {
            const auto [i, j] = partition(order, left, right);
            if (j - left < right - i) {
                sort(order, left, j);
                left = i;
            } else {
                sort(order, i, right);
                right = j;
            }
        }
    }

    const SortKeys& keys_;
};

void reverse(std::span<int32_t> list) {
    const size_t count = list.size();
    for (size_t k = 0; k < count / 2; ++k) std::swap(list[k], list[count - 1 - k]);
}

void shuffle(std::span<int32_t> list) {
    std::lock_guard lock(sharedRandom().mutex);
    std::uniform_int_distribution<size_t> position(0, list.size() - 1);
    for (size_t n = 0; n < list.size(); ++n) {
        const size_t a = position(sharedRandom().generator);
        const size_t b = position(sharedRandom().generator);
        std::swap(list[a], list[b]);
    }
}

void sortByKeys(SvPlaylist& pl, int32_t sortType, std::span<int32_t> list) {
    // Key texts are about as long as a line's name and description.
    size_t textBytes = 0;
    for (int32_t index : list) textBytes += nameAt(pl, index).size() + descAt(pl, index).size() + 1;
    SortKeys keys(list.size(), textBytes);
    for (int32_t index : list) addSortKey(keys, pl, index, sortType);
    std::vector<int32_t> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    const WorkingSlot keysSlot(pl.sortKeys, keys);
    const WorkingSlot orderSlot(pl.sortIndex, order);
    QuickSort(keys).run(order);
    const std::vector<int32_t> unsorted(list.begin(), list.end());
    for (size_t k = 0; k < list.size(); ++k) list[k] = unsorted[size_t(order[k])];
}

void sortIndex(SvPlaylist& pl, int32_t sortType, std::span<int32_t> list) {
    const bool valid =
        std::all_of(list.begin(), list.end(), [&](int32_t index) { return validIndex(pl, index); });
    if (!valid || list.size() < 2) return;
    switch (sortType & kSortKeyMask) {
        case kKeyReverse:
            reverse(list);
            break;
        case kKeyShuffle:
            shuffle(list);
            break;
        default:
            sortByKeys(pl, sortType, list);
    }
}

void sortLines(SvPlaylist& pl, int32_t sortType, int32_t first, int32_t last) {
    if (first == -1 || last == -1) {
        first = 0;
        last = lineCount(pl) - 1;
    }
    if (first < 0 || last >= lineCount(pl) || first >= last) return;
    std::vector<int32_t> order(size_t(last - first + 1));
    std::iota(order.begin(), order.end(), first);
    sortIndex(pl, sortType, order);
    aReorder(pl.lines, order.data(), first, last);
    slReorder(pl.names, order.data(), first, last);
    slReorder(pl.descs, order.data(), first, last);
    slReorder(pl.infos, order.data(), first, last);
}

}  // namespace

void seedPlaylistRandom(uint32_t seed) {
    std::lock_guard lock(sharedRandom().mutex);
    sharedRandom().generator.seed(seed);
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT void plSort(Playlist pl, int32_t sortType, int32_t first, int32_t last) {
    if (pl) sv::boundaryGuard("plSort", [&] { engine::sortLines(*pl, sortType, first, last); });
}

extern "C" SV_EXPORT void plSortIndex(Playlist pl, int32_t sortType, int32_t* indexList,
                                      int32_t count) {
    if (!pl || !indexList) return;
    if (count == -1) count = engine::lineCount(*pl);
    if (count < 0) return;
    sv::boundaryGuard("plSortIndex", [&] {
        engine::sortIndex(*pl, sortType, std::span<int32_t>(indexList, size_t(count)));
    });
}
