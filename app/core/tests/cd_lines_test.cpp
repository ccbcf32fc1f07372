// Lines of CD drives in the current playlist at start-up: a drive whose disc
// changed, or that holds none, loses its lines (with their branches); a
// drive whose disc is the one remembered keeps them. BC_CD_Loaded is what
// remembers a drive's disc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/cd_lines.h"
#include "app/core/session.h"
#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace {

struct Line {
    const char* name;
    int32_t level;
};

std::vector<std::string> namesOf(Playlist pl) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < plGetCount(pl); ++i) names.emplace_back(plGetName(pl, i));
    return names;
}

std::vector<uint8_t> loadedBlock(char drive, int32_t flag, const std::string& identity) {
    std::vector<uint8_t> block(21, 0);
    block[0] = static_cast<uint8_t>(drive);
    std::memcpy(block.data() + 1, &flag, sizeof flag);
    std::memcpy(block.data() + 5, identity.data(), std::min<size_t>(identity.size(), 15));
    return block;
}

TEST(CdLines, LinesOfChangedOrEmptyDrivesGoWithTheirBranches) {
    sv::test::TempDir dir;
    const std::string home = dir.file("home");
    std::filesystem::create_directories(home);
    setenv("SONVEL_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    sv::app::Session::useProgramSettings();

    // D keeps its disc (remembered in another case), E got another one, F
    // is empty now; C is no CD drive, so its lines are real files' and stay.
    sv::app::rememberLoadedDisc(loadedBlock('d', -1, "ABC123"));
    sv::app::rememberLoadedDisc(loadedBlock('E', -1, "77"));
    sv::app::rememberLoadedDisc(loadedBlock('F', -1, "5"));
    sv::app::rememberLoadedDisc({0x44});  // a short block is ignored
    const std::map<char, std::string> now{{'D', "abc123"}, {'E', "78"}, {'F', ""}};

    std::unique_ptr<SvPlaylist, decltype(&freePlaylist)> pl(createPlaylist(0), freePlaylist);
    const Line lines[] = {
        {"Root", 0},
        {"D:\\", 1},
        {"D:\\track01.cda", 2},
        {"E:", 1},
        {"E:\\track02.cda", 2},
        {"Folder", 1},
        {"e:\\track03.cda", 2},
        {"C:\\music\\a.mp3", 2},
        {"F:\\track01.cda", 1},
        {"Ex", 1},
    };
    for (const Line& line : lines) {
        PlLine record{};
        record.level = line.level;
        plAddLine(pl.get(), &record, line.name, "", "");
    }
    sv::app::dropStaleCdLines(pl.get(), {'D', 'E', 'F'},
                              [&](char drive) { return now.count(drive) ? now.at(drive) : ""; });
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"Root", "D:\\", "D:\\track01.cda",
                                                           "Folder", "C:\\music\\a.mp3", "Ex"}));
}

}  // namespace
