// Information queries for 2,000 tagged MP3 files (made here: an ID3v2.3 tag
// with title, artist, album, year and track before one second of audio).
// Ours: the engine's file scanner answers every file through queryInfo, first
// cold (no records cached), then again from the record cache. The reference:
// TagLib reads the same files' tags and audio properties (length), which is
// what an answer carries. Each is timed a few times and the best run counts;
// every cold run gets a fresh folder of files. Last lines:
// "scan cold ratio <ours/TagLib>" and "scan cached ratio <ours cached/TagLib>".
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/tone_mp3.h"
#include "engine/engine.h"
#include "engine/plugin_api.h"
#include "engine/runtime/config.h"
#include "platform/message_queue.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFileCount = 2000;
constexpr int kRounds = 3;
constexpr int32_t kBatch = 7;

std::string synchsafe(uint32_t value) {
    return {char(value >> 21 & 0x7F), char(value >> 14 & 0x7F), char(value >> 7 & 0x7F),
            char(value & 0x7F)};
}

std::string textFrame(const char* id, const std::string& text) {
    const std::string content = std::string(1, '\0') + text;
    const auto size = uint32_t(content.size());
    return std::string(id) +
           std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)} +
           std::string(2, '\0') + content;
}

std::string tagFor(int index) {
    const std::string body = textFrame("TIT2", "Title of song " + std::to_string(index)) +
                             textFrame("TPE1", "Artist " + std::to_string(index % 37)) +
                             textFrame("TALB", "Album " + std::to_string(index % 11)) +
                             textFrame("TYER", std::to_string(1960 + index % 60)) +
                             textFrame("TRCK", std::to_string(1 + index % 20)) +
                             std::string(256, '\0');
    return "ID3" + std::string{3, 0, 0} + synchsafe(uint32_t(body.size())) + body;
}

std::vector<std::string> makeFolder(const fs::path& folder, const std::string& audio) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < kFileCount; ++i) {
        const std::string path = (folder / ("song " + std::to_string(i) + ".mp3")).string();
        std::ofstream(path, std::ios::binary) << tagFor(i) << audio;
        paths.push_back(path);
    }
    return paths;
}

struct Answers {
    int files = 0;
    int described = 0;  // a description from the tags
    int timed = 0;      // a play time
};

// One answer taken in; true for the end-of-batch marker.
bool takeAnswer(const sv::Message& message, Answers& answers) {
    auto* block = reinterpret_cast<fileInfoRec*>(message.lParam);
    const bool answer = message.message == RE_File_Info && block;
    const bool marker = answer && block->fileName[0] == '\0';
    if (answer && !marker) {
        ++answers.files;
        answers.described += std::strstr(block->desc, "Title of song") != nullptr;
        answers.timed += block->time > 0;
    }
    _mfree(block);
    return marker;
}

// Queries every file, waits for the end-of-batch answer; seconds taken. The
// answers are taken in as a window's event loop does: everything waiting at
// once, then a millisecond's pause, rather than a wake-up for every answer.
double queryAll(const std::vector<std::string>& paths, sv::TargetId window, Answers& answers) {
    const auto start = Clock::now();
    for (int i = 0; i < int(paths.size()); ++i)
        queryInfo(paths[size_t(i)].c_str(), window, kBatch, i);
    finishQueryInfo(window, kBatch);
    const auto deadline = start + std::chrono::seconds(60);
    for (bool ended = false; !ended && Clock::now() < deadline;) {
        for (sv::Message message; !ended && sv::takeTargetMessage(window, message);)
            ended = takeAnswer(message, answers);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double readWithTagLib(const std::vector<std::string>& paths, size_t& characters) {
    const auto start = Clock::now();
    for (const std::string& path : paths) {
        const TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
        if (const TagLib::Tag* tag = file.tag())
            characters += tag->title().to8Bit(true).size() + tag->artist().to8Bit(true).size() +
                          tag->album().to8Bit(true).size() + std::to_string(tag->year()).size() +
                          std::to_string(tag->track()).size();
        if (const TagLib::AudioProperties* audio = file.audioProperties())
            characters += size_t(audio->lengthInMilliseconds() > 0);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
    sv::test::TempDir dir;
    fs::create_directories(dir.file("app/bin"));
    fs::create_directories(dir.file("app/plugins"));
    std::error_code copied;
    fs::copy_file(sv::bench::stagedMpg123Module(), dir.file("app/plugins/mpg123.dec"), copied);
    if (copied) {
        std::fprintf(stderr, "scan: cannot install %s (build mpg123_dec first)\n",
                     sv::bench::stagedMpg123Module().c_str());
        return 1;
    }
    const std::string tone = dir.file("tone.mp3");
    if (!sv::bench::makeToneMp3(tone, 1)) {
        std::fprintf(stderr, "scan: lame is missing or failed\n");
        return 1;
    }
    const std::string audio = fileBytes(tone);
    std::vector<std::vector<std::string>> folders;
    for (int round = 0; round < kRounds; ++round)
        folders.push_back(makeFolder(dir.file("music" + std::to_string(round)), audio));

    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    setenv("SONVEL_HOME", dir.file("home").c_str(), 1);
    sv::engine::resetConfigStore(dir.file("app/bin/sonvel"));
    setConfigMode("Sonvel", 1);
    initPlugins();
    const sv::TargetId window = sv::registerWindowTarget();

    double cold = 1e9, cached = 1e9, taglib = 1e9;
    Answers coldAnswers, cachedAnswers;
    for (const auto& paths : folders) {
        Answers first, second;
        cold = std::min(cold, queryAll(paths, window, first));
        cached = std::min(cached, queryAll(paths, window, second));
        coldAnswers = first;
        cachedAnswers = second;
    }
    size_t characters = 0;
    for (int round = 0; round < kRounds; ++round)
        taglib = std::min(taglib, readWithTagLib(folders[0], characters));

    freePlugins();
    sv::unregisterWindowTarget(window);
    std::printf("scan answers cold: %d files, %d described from tags, %d timed\n",
                coldAnswers.files, coldAnswers.described, coldAnswers.timed);
    std::printf("scan answers cached: %d files, %d described from tags, %d timed\n",
                cachedAnswers.files, cachedAnswers.described, cachedAnswers.timed);
    std::printf("scan cold %.1f ms, cached %.1f ms, TagLib %.1f ms (%d files, best of %d)\n",
                cold * 1000, cached * 1000, taglib * 1000, kFileCount, kRounds);
    std::printf("scan cold ratio %.3f\n", cold / taglib);
    std::printf("scan cached ratio %.3f\n", cached / taglib);
    return coldAnswers.files == kFileCount && cachedAnswers.files == kFileCount ? 0 : 1;
}
