// Fuzzes the directory cache reader on arbitrary bytes, as a cache file of a
// disc would be found. A lookup that answers must leave a playlist whose
// containers are in step and whose names fit; a lookup that does not must
// leave it empty. A store into the file, which appends or rewrites it, must
// be found again by the next lookup and must leave every entry that was
// found before as it was. Any breach traps, so the fuzzer keeps the input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"

namespace {

namespace engine = sv::engine;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

const engine::Medium kMedium{0x5eed, "/nonexistent-fuzz/disc"};

// A private configuration whose cache folder lies in a scratch folder; the
// cache file's path.
std::string setUp() {
    sv::setDebugLogPath("");
    std::string folder =
        (std::filesystem::temp_directory_path() / "directory-cache-fuzz-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    std::filesystem::create_directories(folder + "/app/bin");
    engine::resetConfigStore(folder + "/app/bin/sonvel");
    setConfigMode("Sonvel", 1);
    setConfigString("cddbDir", (folder + "/cddb").c_str());
    const std::string cachePath = engine::directoryCachePath(kMedium.serial);
    std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path());
    return cachePath;
}

void checkLines(SvPlaylist& pl) {
    const int32_t count = aCount(pl.lines);
    check(slCount(pl.names) == count && slCount(pl.descs) == count && slCount(pl.infos) == count);
    for (int32_t i = 0; i < count; ++i) {
        check(std::string_view(plGetName(&pl, i)).size() <= engine::kNameMaxBytes);
        (void)plGetDesc(&pl, i);
    }
}

// The line names a lookup answers with, or nothing when it does not answer.
std::optional<std::vector<std::string>> lookedUp(const char* name) {
    const engine::PlaylistPtr pl = engine::newPlaylist();
    if (!engine::lookupDirectoryCache(*pl, name, kMedium)) {
        check(plGetCount(pl.get()) == 0);
        return std::nullopt;
    }
    checkLines(*pl);
    std::vector<std::string> names;
    for (int32_t i = 0; i < plGetCount(pl.get()); ++i) names.emplace_back(plGetName(pl.get(), i));
    return names;
}

// The entries the seeds hold: the disc's root and a folder on it.
constexpr const char* kLookedUp[] = {"/nonexistent-fuzz/disc", "/nonexistent-fuzz/disc/a",
                                     "/nonexistent-fuzz/disc/b/c"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string cachePath = setUp();
    FILE* file = std::fopen(cachePath.c_str(), "wb");
    check(file != nullptr);
    check(size == 0 || std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);

    std::vector<std::optional<std::vector<std::string>>> before;
    for (const char* name : kLookedUp) before.push_back(lookedUp(name));

    const char* stored = "/nonexistent-fuzz/disc/stored";
    const engine::PlaylistPtr pl = engine::newPlaylist();
    const PlLine line{};
    plAddLine(pl.get(), &line, "/nonexistent-fuzz/disc/stored/track01.mp3", "Track 1", "");
    engine::storeInDirectoryCache(*pl, stored, kMedium);
    const engine::PlaylistPtr again = engine::newPlaylist();
    check(engine::lookupDirectoryCache(*again, stored, kMedium));
    checkLines(*again);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i]) check(lookedUp(kLookedUp[i]) == before[i]);
    return 0;
}
