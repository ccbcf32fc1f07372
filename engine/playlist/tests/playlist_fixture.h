// What the playlist tests share: lines as comparable values, building
// playlists from them, the container invariant, and an installation in a
// temporary folder whose supported extensions are .mp3 and .wav.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "tests/support/temp_dir.h"

namespace sv::test {

using engine::PlaylistPtr;

struct Line {
    Line(std::string name, int32_t level = 0, int32_t flags = 0, std::string desc = {})
        : name(std::move(name)), level(level), flags(flags), desc(std::move(desc)) {}

    std::string name;
    int32_t level;
    int32_t flags;
    std::string desc;

    bool operator==(const Line&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Line& line) {
        return out << "{\"" << line.name << "\", " << line.level << ", 0x" << std::hex << line.flags
                   << std::dec << ", \"" << line.desc << "\"}";
    }
};

// Sorts and finds in the collation of an ICU locale for its scope ("" is the
// root collation, which the tests' orders are written for, whatever the
// user's locale), then in the user's again.
class ScopedCollation {
  public:
    explicit ScopedCollation(const std::string& locale = "") { engine::setCollationLocale(locale); }
    ~ScopedCollation() { engine::setCollationLocale(engine::userCollationLocale()); }
    ScopedCollation(const ScopedCollation&) = delete;
    ScopedCollation& operator=(const ScopedCollation&) = delete;
};

inline PlaylistPtr playlistOf(const std::vector<Line>& lines) {
    PlaylistPtr pl = engine::newPlaylist();
    for (const Line& line : lines) {
        PlLine record{};
        record.flags = line.flags;
        record.level = line.level;
        plAddLine(pl.get(), &record, line.name.c_str(), line.desc.c_str(), nullptr);
    }
    return pl;
}

// The four containers hold one item per line.
inline void expectInStep(Playlist pl) {
    const int32_t count = aCount(pl->lines);
    EXPECT_EQ(slCount(pl->names), count);
    EXPECT_EQ(slCount(pl->descs), count);
    EXPECT_EQ(slCount(pl->infos), count);
}

inline std::vector<Line> linesOf(Playlist pl) {
    expectInStep(pl);
    std::vector<Line> lines;
    for (int32_t i = 0; i < plGetCount(pl); ++i) {
        const PlLine* record = plGetRec(pl, i);
        lines.push_back({plGetName(pl, i), record->level, record->flags, plGetDesc(pl, i)});
    }
    return lines;
}

inline std::vector<std::string> namesOf(Playlist pl) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < plGetCount(pl); ++i) names.emplace_back(plGetName(pl, i));
    return names;
}

inline std::vector<std::string> descsOf(Playlist pl) {
    std::vector<std::string> descs;
    for (int32_t i = 0; i < plGetCount(pl); ++i) descs.emplace_back(plGetDesc(pl, i));
    return descs;
}

// A configuration store in a temporary folder; folders list .mp3 and .wav
// files (and the playlist extensions the engine always supports).
class PlaylistFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setDebugLogPath("");
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        std::filesystem::create_directories(dir.file("app/bin"));
        engine::resetConfigStore(dir.file("app/bin/sonvel"));
        setConfigMode("Sonvel", 1);
        setConfigString("userExt", ".mp3,.WAV");
        reloadSuppExt();
        std::filesystem::create_directories(dir.file("m"));
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    // A path inside the music folder of the test.
    std::string music(const std::string& relative) const { return dir.file("m/" + relative); }
    void makeFile(const std::string& relative, const std::string& bytes = "x") const {
        std::filesystem::create_directories(std::filesystem::path(music(relative)).parent_path());
        writeFile(music(relative), bytes);
    }
    void makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(music(relative));
    }

    TempDir dir;
};

}  // namespace sv::test
