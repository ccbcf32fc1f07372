// The playlist model against plain standard containers: a 100,000-line
// playlist of nested folders (artists, albums, tracks; half of the artists
// with non-ASCII names) is built, sorted by file name and by path, indexed by
// path, and every line's name is found through the index.
//
// The reference does the same job with std::stable_sort and std::lower_bound
// (through std::equal_range) over a std::vector<std::string>: the model sorts
// and finds in the locale's collation without regard to case, so the
// reference builds each text's key once as the model collates (ICU's
// collator for the run's locale at secondary strength, then the text
// lower-cased by sv::lowerCase) and then sorts and searches the keys
// bytewise. Two references that do cheaper jobs are timed too and their
// ratios printed for information: one lower-cases without collating, one
// compares the texts as they are.
// Last line: "playlist_model ratio <ours/reference time>".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "bench/collation_key.h"
#include "bench/music_library.h"
#include "bench/ratio_reporter.h"
#include "engine/engine.h"
#include "platform/debug_output.h"
#include "platform/text.h"

namespace {

constexpr int kIterations = 3;
// The locale of the run, for the model (through LC_ALL) and the reference.
constexpr char kLocale[] = "en_US";

const std::vector<sv::bench::LibraryLine>& library() {
    static const std::vector<sv::bench::LibraryLine> entries = sv::bench::musicLibrary(false);
    return entries;
}

void playlistModel(benchmark::State& state) {
    for (auto _ : state) {
        Playlist pl = createPlaylist(0);
        for (const sv::bench::LibraryLine& entry : library()) {
            PlLine line{};
            line.flags = entry.flags;
            line.level = entry.level;
            plAddLine(pl, &line, entry.name.c_str(), entry.desc.c_str(), nullptr);
        }
        plSort(pl, 0, -1, -1);
        plSort(pl, 1, -1, -1);
        std::vector<int32_t> index(library().size());
        std::iota(index.begin(), index.end(), 0);
        plSortIndex(pl, 1, index.data(), -1);
        int64_t found = 0;
        for (int32_t i = 0; i < plGetCount(pl); ++i) {
            int32_t first = -1, last = -1;
            plFind(pl, plGetName(pl, i), index.data(), &first, &last);
            found += last - first + 1;
        }
        benchmark::DoNotOptimize(found);
        freePlaylist(pl);
    }
}

std::string_view fileNameOf(std::string_view name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// A key and the name it belongs to.
struct Keyed {
    std::string key;
    const std::string* name;
};

void sortByKey(std::vector<Keyed>& keyed) {
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
}

// The job with the key of each text made by keyOf.
template <class KeyOf>
void keyedContainers(benchmark::State& state, KeyOf keyOf) {
    for (auto _ : state) {
        std::vector<std::string> names;
        names.reserve(library().size());
        for (const sv::bench::LibraryLine& entry : library()) names.push_back(entry.name);
        std::vector<Keyed> byFileName;
        byFileName.reserve(names.size());
        for (const std::string& name : names)
            byFileName.push_back({keyOf(fileNameOf(name)), &name});
        sortByKey(byFileName);
        std::vector<Keyed> byPath;
        byPath.reserve(names.size());
        for (const Keyed& entry : byFileName) byPath.push_back({keyOf(*entry.name), entry.name});
        sortByKey(byPath);
        std::vector<std::string> index;
        index.reserve(names.size());
        for (const Keyed& entry : byPath) index.push_back(keyOf(*entry.name));
        std::stable_sort(index.begin(), index.end());
        int64_t found = 0;
        for (const Keyed& entry : byPath) {
            const auto [first, last] =
                std::equal_range(index.begin(), index.end(), keyOf(*entry.name));
            found += last - first;
        }
        benchmark::DoNotOptimize(found);
    }
}

void collatingContainers(benchmark::State& state) {
    sv::bench::CollationKeyOf keyOf(kLocale);
    keyedContainers(state, [&](std::string_view text) { return keyOf(text); });
}

void loweringContainers(benchmark::State& state) {
    keyedContainers(state, [](std::string_view text) { return sv::lowerCase(text); });
}

void bytewiseContainers(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> names;
        names.reserve(library().size());
        for (const sv::bench::LibraryLine& entry : library()) names.push_back(entry.name);
        std::stable_sort(names.begin(), names.end(),
                         [](const std::string& a, const std::string& b) {
                             return fileNameOf(a) < fileNameOf(b);
                         });
        std::stable_sort(names.begin(), names.end());
        std::vector<std::string> index = names;
        std::stable_sort(index.begin(), index.end());
        int64_t found = 0;
        for (const std::string& name : names) {
            const auto [first, last] = std::equal_range(index.begin(), index.end(), name);
            found += last - first;
        }
        benchmark::DoNotOptimize(found);
    }
}

using sv::bench::RatioReporter;

std::string runName(const std::string& name) {
    return sv::bench::timedRunName(name, kIterations);
}

void add(const char* name, void (*run)(benchmark::State&)) {
    sv::bench::addTimed(name, run, kIterations);
}

using sv::bench::ratio;

}  // namespace

int main(int argc, char** argv) {
    sv::setDebugLogPath("");
    setenv("LC_ALL", (std::string(kLocale) + ".UTF-8").c_str(), 1);
    library();  // built once, outside the timed runs
    add("playlist_model/ours", playlistModel);
    add("playlist_model/std_vector", collatingContainers);
    add("playlist_model/std_vector_lowering", loweringContainers);
    add("playlist_model/std_vector_bytewise", bytewiseContainers);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.time(runName("playlist_model/ours"));
    std::printf("playlist_model ratio to the bytewise reference (no case folding) %.2f\n",
                ratio(ours, reporter.time(runName("playlist_model/std_vector_bytewise"))));
    std::printf("playlist_model ratio to the lower-casing reference (no collation) %.2f\n",
                ratio(ours, reporter.time(runName("playlist_model/std_vector_lowering"))));
    std::printf("playlist_model ratio %.2f\n",
                ratio(ours, reporter.time(runName("playlist_model/std_vector"))));
    return 0;
}
