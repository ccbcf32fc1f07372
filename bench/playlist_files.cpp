// Playlist files against plain C++: a 100,000-line M3U (nested folders of
// artists, albums and tracks; every other artist with a non-ASCII name) is
// loaded and saved through plLoad and plSave, and the same list as
// "playlist.dat", the binary playlist stream.
//
// The reference reads the M3U's bytes and splits them into lines with plain
// C++ (std::ifstream, std::getline into a std::vector<std::string>): the least
// any loader does. Ours also trims each line, resolves it against the
// playlist's folder, works out its kind and stores the line.
//
// The timed list holds names as a playlist made on Windows does (drive
// letter, colon, backslashes): a drive letter names a CD drive here, never real files, so these
// names are not checked on disk and the run measures our own work. A list of
// native names, each checked with one stat, is loaded too and its ratio
// printed for information: there the system calls dominate. Files live in a
// tmpfs (/dev/shm when there is one).
// Last lines: "playlist_files ratio <our M3U load / reference>" and
// "playlist_files stream ratio <our playlist.dat load / our M3U load>".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/music_library.h"
#include "bench/ratio_reporter.h"
#include "engine/engine.h"
#include "platform/debug_output.h"

namespace {

namespace fs = std::filesystem;

constexpr int kArtists = 100;
constexpr int kAlbumsPerArtist = 10;
constexpr int kTracksPerAlbum = 100;  // 100,000 lines
constexpr int kIterations = 5;

// The benchmark's folder in a tmpfs, removed at exit.
class WorkFolder {
  public:
    WorkFolder() {
        const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        path_ = base / ("sv-playlist-files-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

const WorkFolder& work() {
    static const WorkFolder folder;
    return folder;
}

const std::string& m3uFile() {
    static const std::string name = work().file("playlist.m3u");
    return name;
}
const std::string& streamFile() {
    static const std::string name = work().file("playlist.dat");
    return name;
}
const std::string& nativeM3uFile() {
    static const std::string name = work().file("native.m3u");
    return name;
}

// "<root><artist><separator><album>..." for every track.
Playlist libraryPlaylist(const std::string& root, char separator) {
    Playlist pl = createPlaylist(0);
    for (int artist = 0; artist < kArtists; ++artist) {
        const std::string artistFolder = root + sv::bench::artistName(artist) + separator;
        for (int album = 0; album < kAlbumsPerArtist; ++album) {
            const std::string albumFolder =
                artistFolder + "Album " + std::to_string(album) + separator;
            for (int track = 0; track < kTracksPerAlbum; ++track) {
                const std::string name = albumFolder + std::to_string(track + 1) + " - Song " +
                                         std::to_string((track * 37 + album) % 500) + ".mp3";
                PlLine line{};
                plAddLine(pl, &line, name.c_str(), nullptr, nullptr);
            }
        }
    }
    return pl;
}

// Writes the files once, outside the timed runs.
void writeFiles() {
    Playlist windows = libraryPlaylist("D:\\Music\\", '\\');
    plSave(windows, m3uFile().c_str(), 0x400);
    plSave(windows, streamFile().c_str(), 0x1);
    freePlaylist(windows);
    Playlist native = libraryPlaylist("/music-sv-bench/", '/');
    plSave(native, nativeM3uFile().c_str(), 0x400);
    freePlaylist(native);
}

void load(benchmark::State& state, const std::string& file, int32_t options) {
    Playlist pl = createPlaylist(0);
    for (auto _ : state) {
        if (plLoad(pl, file.c_str(), options) != 0) state.SkipWithError("plLoad failed");
        benchmark::DoNotOptimize(plGetCount(pl));
    }
    freePlaylist(pl);
}

void save(benchmark::State& state, const std::string& source, int32_t loadOptions,
          const char* target, int32_t saveOptions) {
    Playlist pl = createPlaylist(0);
    plLoad(pl, source.c_str(), loadOptions);
    const std::string file = work().file(target);
    for (auto _ : state)
        if (plSave(pl, file.c_str(), saveOptions) != 0) state.SkipWithError("plSave failed");
    freePlaylist(pl);
}

void loadM3u(benchmark::State& state) {
    load(state, m3uFile(), 0);
}
void loadNativeM3u(benchmark::State& state) {
    load(state, nativeM3uFile(), 0);
}
void saveM3u(benchmark::State& state) {
    save(state, m3uFile(), 0, "saved.m3u", 0x400);
}
void loadStream(benchmark::State& state) {
    load(state, streamFile(), 0x2);
}
void saveStream(benchmark::State& state) {
    save(state, streamFile(), 0x2, "saved.dat", 0x1);
}

void splitLines(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(m3uFile(), std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        benchmark::DoNotOptimize(lines.data());
        if (lines.size() != kArtists * kAlbumsPerArtist * kTracksPerAlbum)
            state.SkipWithError("unexpected line count");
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
    writeFiles();
    add("playlist_files/m3u_load", loadM3u);
    add("playlist_files/m3u_save", saveM3u);
    add("playlist_files/m3u_load_checked_on_disk", loadNativeM3u);
    add("playlist_files/stream_load", loadStream);
    add("playlist_files/stream_save", saveStream);
    add("playlist_files/reference_split_lines", splitLines);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double m3u = reporter.time(runName("playlist_files/m3u_load"));
    const double reference = reporter.time(runName("playlist_files/reference_split_lines"));
    std::printf(
        "playlist_files ratio with names checked on disk (for information) %.2f\n",
        ratio(reporter.time(runName("playlist_files/m3u_load_checked_on_disk")), reference));
    std::printf("playlist_files ratio %.2f\n", ratio(m3u, reference));
    std::printf("playlist_files stream ratio %.2f\n",
                ratio(reporter.time(runName("playlist_files/stream_load")), m3u));
    return 0;
}
