// Play sequencing against plain standard containers: refreshing a
// 100,000-line current playlist (the play order, its shuffle and the index by
// path) and then applying 10,000 information answers for everyone, each
// found through that index (EngineEvents::handle, as the main window gets
// them).
//
// The reference builds the same three arrays with std::stable_sort and
// std::shuffle and does 10,000 std::equal_range lookups, storing each
// answer's description, time and size. The sequencer's index sorts in the
// playlist's collation (the locale's collator at secondary strength, then the
// lower-cased text), so the reference makes each name's key once the same
// way and sorts and searches the keys bytewise.
// Last line: "sequencing ratio <ours/reference time>".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/core/engine_events.h"
#include "app/core/quiet_sequencer_view.h"
#include "app/core/sequencer.h"
#include "bench/collation_key.h"
#include "bench/music_library.h"
#include "bench/ratio_reporter.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "platform/text.h"

namespace {

constexpr int kAnswers = 10000;
constexpr int kIterations = 5;
constexpr char kLocale[] = "en_US";

// Every line known already (a description each), so a refresh asks the
// scanner about nothing and both sides do the same work.
const std::vector<sv::bench::LibraryLine>& library() {
    static const std::vector<sv::bench::LibraryLine> entries = sv::bench::musicLibrary(true);
    return entries;
}

// The answers: files spread over the whole list, each a new description.
struct Answer {
    size_t entry;
    std::string desc;
    int32_t time, sizeKB;
};

const std::vector<Answer>& answers() {
    static const std::vector<Answer> made = [] {
        std::vector<Answer> list;
        const size_t step = library().size() / kAnswers;
        for (size_t i = 0; list.size() < size_t(kAnswers); i += step) {
            size_t entry = i;
            while (library()[entry].flags & flBranch) ++entry;
            list.push_back(
                {entry, "Artist - " + library()[entry].desc, 180000 + int32_t(entry), 4000});
        }
        return list;
    }();
    return made;
}

std::vector<sv::app::EngineMessage> answerMessages() {
    std::vector<sv::app::EngineMessage> messages;
    for (const Answer& answer : answers()) {
        fileInfoRec record{};
        sv::copyToBuffer(record.fileName, sizeof record.fileName, library()[answer.entry].name);
        sv::copyToBuffer(record.desc, sizeof record.desc, answer.desc);
        record.playlist = -1;  // an answer for everyone
        record.index = -1;
        record.time = answer.time;
        record.sizeKB = answer.sizeKB;
        std::vector<uint8_t> block(sizeof record);
        std::memcpy(block.data(), &record, sizeof record);
        messages.push_back({RE_File_Info, 0, std::move(block)});
    }
    return messages;
}

void ours(benchmark::State& state) {
    const sv::TargetId host = sv::registerWindowTarget();
    sv::app::QuietSequencerView view;
    sv::PlaylistPtr favorites{createPlaylist(0)};
    const std::vector<sv::app::EngineMessage> messages = answerMessages();
    {
        sv::app::Sequencer sequencer(host, view);
        sv::app::EngineEvents events(sequencer, view, favorites.get(), "");
        Playlist pl = sequencer.playlist();
        plClear(pl);
        for (const sv::bench::LibraryLine& entry : library()) {
            PlLine line{};
            line.flags = entry.flags;
            line.level = entry.level;
            plAddLine(pl, &line, entry.name.c_str(), entry.desc.c_str(), nullptr);
        }
        for (auto _ : state) {
            sequencer.refreshPlaylist();
            for (const sv::app::EngineMessage& message : messages) events.handle(message);
        }
        benchmark::DoNotOptimize(plGetDesc(pl, int32_t(answers().back().entry)));
        sequencer.closeAll();
    }
    sv::unregisterWindowTarget(host);
}

void reference(benchmark::State& state) {
    sv::bench::CollationKeyOf keyOf(kLocale);
    const size_t count = library().size();
    std::vector<std::string> descs(count);
    std::vector<int32_t> times(count), sizes(count);
    std::mt19937 random(1);
    for (auto _ : state) {
        std::vector<int32_t> playOrder;
        for (size_t line = 0; line < count; ++line)
            if (!(library()[line].flags & flBranch)) playOrder.push_back(int32_t(line));
        std::vector<int32_t> shuffled = playOrder;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<std::string> keys;
        keys.reserve(count);
        for (const sv::bench::LibraryLine& entry : library()) keys.push_back(keyOf(entry.name));
        std::vector<int32_t> byPath(count);
        std::iota(byPath.begin(), byPath.end(), 0);
        std::stable_sort(byPath.begin(), byPath.end(),
                         [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
        for (const Answer& answer : answers()) {
            const std::string key = keyOf(library()[answer.entry].name);
            const auto [first, last] = std::equal_range(
                byPath.begin(), byPath.end(), key, [&](const auto& a, const auto& b) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(a)>, int32_t>)
                        return keys[size_t(a)] < b;
                    else
                        return a < keys[size_t(b)];
                });
            for (auto line = first; line != last; ++line) {
                descs[size_t(*line)] = answer.desc;
                times[size_t(*line)] = answer.time;
                sizes[size_t(*line)] = answer.sizeKB;
            }
        }
        benchmark::DoNotOptimize(shuffled.data());
        benchmark::DoNotOptimize(descs.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    sv::setDebugLogPath("");
    // Settings of a folder of its own, never the user's.
    std::string folder = (std::filesystem::temp_directory_path() / "sonvel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    setenv("SONVEL_HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("LC_ALL", (std::string(kLocale) + ".UTF-8").c_str(), 1);
    setenv("SVDSP_SINK", "null", 1);
    setConfigMode("Sonvel", 1);
    library();  // built once, outside the timed runs
    answers();
    sv::bench::addTimed("sequencing/ours", ours, kIterations);
    sv::bench::addTimed("sequencing/std_containers", reference, kIterations);
    benchmark::Initialize(&argc, argv);
    sv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name) {
        return reporter.time(sv::bench::timedRunName(name, kIterations));
    };
    std::printf("sequencing ratio %.2f\n",
                sv::bench::ratio(time("sequencing/ours"), time("sequencing/std_containers")));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
