// Playlist editors across restarts of the real program: editors opened by
// the commands are saved at shutdown, come back at start-up with their
// bounds, roll-up, selection and `modified`, and are saved again; a state
// file the program cannot read is left as it is.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "app/core/state_files.h"
#include "app/tests/program_process.h"
#include "app/windows/playlist_editor/editor_state_file.h"
#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::test;
using sv::app::EditorState;
namespace fs = std::filesystem;

// The program started with `arguments`, `commands` run once it is ready,
// then closed.
void runWith(ProgramWorld& world, const std::vector<std::string>& arguments,
             const std::vector<std::string>& commands = {}) {
    ChildProcess program(world, programPath(), arguments);
    ASSERT_TRUE(waitUntilReady(world));
    for (const std::string& command : commands) ASSERT_TRUE(runCommand(world, command)) << command;
    const ExitStatus status = closeProgram(world, program);
    EXPECT_TRUE(status.exited && status.code == 0);
}

// The states of the readable files, by file name.
std::vector<EditorState> savedStates(const std::string& folder, int32_t currentLines) {
    std::vector<EditorState> states;
    for (const sv::app::EditorFile& file : sv::app::readEditorFiles(folder)) {
        if (auto restored = sv::app::decodeEditorState(file.state, currentLines))
            states.push_back(restored->state);
    }
    return states;
}

TEST(EditorRestart, OwnedAndCurrentPlaylistEditorsComeBackAfterARestart) {
    ProgramWorld world;
    const std::string wav = world.makeWav("one.wav");
    const std::string folder = world.home() + "/editors";
    runWith(world, {"/stop", wav}, {"newpl", "editcpl"});

    std::vector<EditorState> states = savedStates(folder, 1);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0].ownsPlaylist);
    EXPECT_EQ(states[0].title, "<New playlist>");
    EXPECT_FALSE(states[1].ownsPlaylist);

    // The owned editor as a user left it: rolled up and modified, at a
    // place of its own; the other one with its first line selected. A file
    // the program cannot read stays.
    EditorState owned = states[0];
    owned.left = 60, owned.top = 70, owned.width = 420, owned.height = 26;
    owned.normalHeight = 300;
    owned.rolledUp = true;
    owned.modified = true;
    sv::PlaylistPtr line0(createPlaylist(0));
    PlLine root{};
    root.flags = 0x10404;
    plAddLine(line0.get(), &root, "", "<New playlist>", "");
    EditorState current = states[1];
    current.firstSelected = 0;
    std::vector<sv::app::EditorFile> files{
        {sv::app::editorFileName(0), *sv::app::encodeEditorState(owned, line0.get())},
        {sv::app::editorFileName(1), *sv::app::encodeEditorState(current, nullptr)}};
    ASSERT_TRUE(sv::app::saveEditorFiles(folder, files, {}));
    writeFile(folder + "/00000009", "SVED0002 damaged");

    runWith(world, {"/stop", wav});
    states = savedStates(folder, 1);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].left, 60);
    EXPECT_EQ(states[0].top, 70);
    EXPECT_EQ(states[0].width, 420);
    EXPECT_TRUE(states[0].rolledUp);
    EXPECT_EQ(states[0].normalHeight, 300);
    EXPECT_TRUE(states[0].modified);
    EXPECT_EQ(states[0].title, "<New playlist>");
    EXPECT_FALSE(states[1].ownsPlaylist);
    EXPECT_EQ(states[1].firstSelected, 0);
    EXPECT_EQ(readFile(folder + "/00000009"), "SVED0002 damaged");
}

TEST(EditorRestart, AKillWhileEditorsAreSavedLeavesEveryFileWhole) {
    ProgramWorld world;
    const std::string wav = world.makeWav("one.wav");
    const std::string folder = world.home() + "/editors";
    runWith(world, {"/stop", wav}, {"newpl", "newpl", "editcpl"});
    const std::vector<sv::app::EditorFile> before = sv::app::readEditorFiles(folder);
    ASSERT_EQ(before.size(), 3u);
    for (int delayMs = 0; delayMs < 40; delayMs += 4) {
        for (const sv::app::EditorFile& file : before)
            writeFile(folder + "/" + file.name, "SVED0002" + file.state);
        ChildProcess program(world, programPath(), {"/stop", wav});
        ASSERT_TRUE(waitUntilReady(world));
        ASSERT_TRUE(runCommand(world, "newpl"));  // a fourth file, new or not yet there
        runCommand(world, "close");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        program.kill(SIGKILL);
        program.wait();
        // Every editor's file reads whole: the three old ones and perhaps the
        // new one. A temporary a kill left behind (".00000003.XXXXXX") is
        // removed by the next start.
        int whole = 0;
        for (const sv::app::EditorFile& file : sv::app::readEditorFiles(folder)) {
            if (file.name.starts_with(".")) continue;
            EXPECT_TRUE(sv::app::decodeEditorState(file.state, 1))
                << file.name << " after " << delayMs << " ms";
            ++whole;
        }
        EXPECT_GE(whole, 3) << "after " << delayMs << " ms";
    }
}

}  // namespace
