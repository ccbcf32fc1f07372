// The staged program as a user runs it: child processes with their own
// folders, on the offscreen platform. The program answers the test-only
// "debug.state" command (SONVEL_TEST_HOOKS=1) with its playlist and selection.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "app/core/playlist_state.h"
#include "app/tests/program_process.h"
#include "engine/playlist_ptr.h"

namespace {

namespace fs = std::filesystem;
using namespace sv::test;

// The file lines of a state, without the root line ("level name").
std::vector<std::string> fileLines(const std::string& state) {
    auto lines = stateValues(state, "line");
    if (!lines.empty() && lines.front() == "0 ") lines.erase(lines.begin());
    return lines;
}

// Starts the program, waits until it is ready, takes its state and closes it.
std::string stateOfRun(ProgramWorld& world, const std::vector<std::string>& arguments) {
    ChildProcess program(world, programPath(), arguments);
    auto state = waitUntilReady(world);
    EXPECT_TRUE(state.has_value());
    const ExitStatus status = closeProgram(world, program);
    EXPECT_TRUE(status.exited && status.code == 0)
        << "code " << status.code << " signal " << status.signal;
    return state.value_or("");
}

TEST(Program, ASecondCopyExits255AndLeavesTheFirstCopysPlaylistAlone) {
    ProgramWorld world;
    const std::string first = world.makeWav("first.wav");
    ChildProcess program(world, programPath(), {"/stop", first});
    const auto before = waitUntilReady(world);
    ASSERT_TRUE(before);

    ChildProcess second(world, programPath(), {"/enqueue", world.makeWav("second.wav")});
    const ExitStatus status = second.wait();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 255);

    const auto after = runCommand(world, "debug.state");
    ASSERT_TRUE(after);
    EXPECT_EQ(fileLines(*after), fileLines(*before));
    EXPECT_EQ(fileLines(*after), std::vector<std::string>{"1 " + first});
    EXPECT_EQ(closeProgram(world, program).code, 0);
}

TEST(Program, OfTwoCopiesStartedTogetherExactlyOneRuns) {
    ProgramWorld world;
    for (int round = 0; round < 3; ++round) {
        ChildProcess a(world, programPath(), {"/stop"});
        ChildProcess b(world, programPath(), {"/stop"});
        ASSERT_TRUE(waitUntilReady(world));
        const ExitStatus endA = a.wait(std::chrono::milliseconds(300));
        const ExitStatus endB = b.wait(std::chrono::milliseconds(300));
        ASSERT_NE(endA.exited, endB.exited) << "round " << round << ": exactly one copy ends";
        EXPECT_EQ((endA.exited ? endA : endB).code, 255);
        EXPECT_EQ(closeProgram(world, endA.exited ? b : a).code, 0);
    }
}

TEST(Launcher, ForwardsPathsInOrderToTheRunningCopyOrStartsOne) {
    ProgramWorld world;
    const std::string a = world.makeWav("a.wav"), b = world.makeWav("b.wav"),
                      c = world.makeWav("c.wav"), d = world.makeWav("d.wav");
    {
        // No copy runs: the launcher becomes the program, with its paths.
        ChildProcess launched(world, launcherPath(), {"/stop", a});
        const auto state = waitUntilReady(world);
        ASSERT_TRUE(state);
        EXPECT_EQ(fileLines(*state), std::vector<std::string>{"1 " + a});

        // A copy runs: relative paths are taken from the launcher's folder.
        const std::string tooLong = "/" + std::string(300, 'x') + ".wav";
        ChildProcess forward(world, launcherPath(), {"c.wav", tooLong, b, "./a.wav"},
                             world.file(""));
        EXPECT_EQ(forward.wait().code, 0);
        ChildProcess enqueue(world, launcherPath(), {"/ENQUEUE", d}, world.file(""));
        EXPECT_EQ(enqueue.wait().code, 0);

        const auto after = runCommand(world, "debug.state");
        ASSERT_TRUE(after);
        EXPECT_EQ(fileLines(*after),
                  (std::vector<std::string>{"1 " + c, "1 " + b, "1 " + a, "1 " + d}));
        EXPECT_EQ(closeProgram(world, launched).code, 0);
    }
}

TEST(Program, UnregIsOnlyTheExactFirstArgumentAndAFailureSaysSo) {
    ProgramWorld world;
    const std::string entry = world.dataHome() + "/applications/sonvel.desktop";
    fs::create_directories(fs::path(entry).parent_path());

    writeFile(entry, "[Desktop Entry]\n");
    ChildProcess unreg(world, programPath(), {"/unreg"});
    EXPECT_EQ(unreg.wait().code, 0);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(fs::exists(world.home() + "/config.dat")) << "nothing else started";

    fs::create_directories(entry + "/in-the-way");  // cannot be removed as a file
    const std::string errors = world.file("unreg.err");
    ChildProcess failing(world, programPath(), {"/unreg"}, {}, errors);
    const ExitStatus status = failing.wait();
    EXPECT_TRUE(status.exited);
    EXPECT_NE(status.code, 0);
    EXPECT_NE(readFile(errors).find("could not be removed"), std::string::npos) << readFile(errors);

    for (const std::vector<std::string>& notUnreg : {std::vector<std::string>{"/stop", "/unreg"},
                                                     std::vector<std::string>{"/UNREG", "/stop"}}) {
        const std::string state = stateOfRun(world, notUnreg);
        EXPECT_EQ(stateValue(state, "ready"), "1") << notUnreg[0];
    }
}

TEST(Program, PlayAndStopSwitchesCountInAnyCase) {
    struct Case {
        std::vector<std::string> arguments;
        const char* playWanted;
    };
    const std::vector<Case> cases = {
        {{}, "1"}, {{"/STOP"}, "0"}, {{"/Play"}, "1"}, {{"/PLAY", "/stop"}, "0"}};
    ProgramWorld world;
    for (const Case& c : cases) {
        const std::string state = stateOfRun(world, c.arguments);
        EXPECT_EQ(stateValue(state, "playWanted"), c.playWanted)
            << (c.arguments.empty() ? "(none)" : c.arguments.back());
    }
}

TEST(Program, TheSavedPlaylistAndCurFileNComeBackAfterARestart) {
    ProgramWorld world;
    const std::vector<std::string> files = {world.makeWav("1.wav"), world.makeWav("2.wav"),
                                            world.makeWav("3.wav")};
    const std::string first = stateOfRun(world, {"/stop", files[0], files[1], files[2]});
    EXPECT_EQ(stateValue(first, "curFileN"), "1");
    const std::string config = world.home() + "/config.dat";

    struct Case {
        const char* stored;  // curFileN as the last run left it, or as we set it
        const char* selected;
    };
    for (const Case& c : std::vector<Case>{{nullptr, "1"}, {"3", "3"}, {"99", "1"}, {"0", "1"}}) {
        if (c.stored) {
            std::string text = readFile(config);
            const size_t at = text.find("curFileN=");
            ASSERT_NE(at, std::string::npos) << text;
            text.replace(at, text.find('\n', at) - at, std::string("curFileN=") + c.stored);
            writeFile(config, text);
        }
        const std::string state = stateOfRun(world, {"/stop"});
        EXPECT_EQ(fileLines(state),
                  (std::vector<std::string>{"1 " + files[0], "1 " + files[1], "1 " + files[2]}));
        EXPECT_EQ(stateValue(state, "curFileN"), c.selected) << (c.stored ? c.stored : "saved");
    }
    // The output library's settings are saved too; the about window has not
    // been shown, as there is none yet, so it is still due.
    EXPECT_EQ(fs::file_size(world.home() + "/outparams.dat"), 36u);
    EXPECT_EQ(fs::file_size(world.home() + "/dspdata.dat"), 108u);
    EXPECT_EQ(readFile(config).find("seenAbout"), std::string::npos);
}

// Voluntary context switches of each thread but the main one, by thread
// name and id ("name/tid").
std::map<std::string, long> restingSwitches(pid_t pid) {
    std::map<std::string, long> switches;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : fs::directory_iterator(tasks)) {
        const std::string tid = task.path().filename();
        if (tid == std::to_string(pid)) continue;
        std::string name = readFile(task.path() / "comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        const std::string status = readFile(task.path() / "status");
        const size_t at = status.find("\nvoluntary_ctxt_switches:");
        if (at == std::string::npos) continue;
        switches[name + "/" + tid] = std::stol(status.substr(at + 26));
    }
    return switches;
}

struct WakeUps {
    long total = 0;
    std::string perThread;
};

// The voluntary context switches of every thread but the main one over
// `seconds`, after two seconds to settle.
WakeUps wakeUpsWhileResting(pid_t pid, int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto before = restingSwitches(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    WakeUps wakeUps;
    for (const auto& [thread, count] : restingSwitches(pid)) {
        const auto earlier = before.find(thread);
        const long woke = count - (earlier == before.end() ? 0 : earlier->second);
        wakeUps.total += woke;
        wakeUps.perThread += " " + thread + "=" + std::to_string(woke);
    }
    return wakeUps;
}

// With nothing playing, no thread but the main one wakes on a period: the
// output waits for a stream, the decoder host for a command. Both when the
// program starts with a saved playlist and once a play was stopped on
// the device sink (SDL's device thread would go on playing silence).
TEST(Program, AStoppedPlayerRests) {
    ProgramWorld world;
    const std::string wav = world.makeWav("1.wav");
    stateOfRun(world, {"/stop", wav, world.makeWav("2.wav")});
    const int seconds = 5;
    {
        ChildProcess program(world, programPath(), {"/stop"});
        ASSERT_TRUE(waitUntilReady(world));
        const WakeUps started = wakeUpsWhileResting(program.pid(), seconds);
        EXPECT_LE(started.total, 10 * seconds) << "after the start:" << started.perThread;
        EXPECT_EQ(closeProgram(world, program).code, 0);
    }
    world.environment()["SVDSP_SINK"] = "device";
    ChildProcess program(world, programPath(), {wav});
    ASSERT_TRUE(waitUntilReady(world));
    // A one-file list plays on and on: it rests once stopped.
    for (int poll = 0; poll < 500; ++poll) {  // a bound, not a timing check
        const auto state = runCommand(world, "debug.state");
        if (state && stateValue(*state, "position") != "0") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    runCommand(world, "stop");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the output's rest delay
    const WakeUps played = wakeUpsWhileResting(program.pid(), seconds);
    EXPECT_LE(played.total, 10 * seconds) << "after a play:" << played.perThread;
    EXPECT_EQ(closeProgram(world, program).code, 0);
}

TEST(Program, ADamagedPlaylistDatStartsAnEmptyPlaylist) {
    const std::vector<std::string> damaged = {"", "garbage that is no playlist",
                                              std::string("SVPL0010\xff\xff\xff\x7f", 12),
                                              std::string("SVPL0010") + std::string(64, '\x01')};
    for (const std::string& bytes : damaged) {
        ProgramWorld world;
        writeFile(world.home() + "/playlist.dat", bytes);
        const std::string state = stateOfRun(world, {"/stop"});
        EXPECT_EQ(stateValue(state, "lines"), "1")
            << "only the root line, for " << bytes.size() << " bytes";
        EXPECT_EQ(stateValue(state, "curFileN"), "-1");
        EXPECT_EQ(readFile(world.home() + "/playlist.dat").substr(0, 8), "SVPL0010")
            << "saved anew";
    }
}

TEST(Program, SigtermClosesLikeTheCloseCommandAndSaves) {
    ProgramWorld world;
    const std::string file = world.makeWav("kept.wav");
    ChildProcess program(world, programPath(), {"/stop", file});
    ASSERT_TRUE(waitUntilReady(world));
    program.kill(SIGTERM);
    const ExitStatus status = program.wait();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(fileLines(stateOfRun(world, {"/stop"})), std::vector<std::string>{"1 " + file});
}

TEST(Program, AKillDuringShutdownLeavesEveryStateFileWhole) {
    ProgramWorld world;
    auto manyPaths = [&](const char* prefix) {
        std::vector<std::string> arguments{"/stop"};
        for (int i = 0; i < 3000; ++i)
            arguments.push_back(world.file(std::string(prefix) + "-" + std::to_string(i) + ".mp3"));
        return arguments;
    };
    const std::string playlist = world.home() + "/playlist.dat";
    const std::string editor = world.home() + "/editors/00000001";
    stateOfRun(world, manyPaths("old"));
    const std::string oldBytes = readFile(playlist);
    stateOfRun(world, manyPaths("new"));
    const std::string newBytes = readFile(playlist);
    ASSERT_NE(oldBytes, newBytes);
    ASSERT_GT(oldBytes.size(), 100000u);

    int sawOld = 0, sawNew = 0;
    for (int delayMs = 0; delayMs < 60; delayMs += 3) {
        writeFile(playlist, oldBytes);
        writeFile(editor, "SVED0002 an editor's state");
        ChildProcess program(world, programPath(), manyPaths("new"));
        ASSERT_TRUE(waitUntilReady(world));
        runCommand(world, "close");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        program.kill(SIGKILL);
        program.wait();
        // The old file, or the whole new list (its descriptions depend on how
        // many information answers had come in).
        const std::string bytes = readFile(playlist);
        const bool old = bytes == oldBytes;
        if (!old) {
            sv::PlaylistPtr saved(createPlaylist(0));
            ASSERT_TRUE(sv::app::loadBinaryPlaylist(saved.get(), playlist))
                << "after " << delayMs << " ms: " << bytes.size() << " bytes";
            ASSERT_EQ(plGetCount(saved.get()), 3001);
            EXPECT_EQ(std::string(plGetName(saved.get(), 3000)), world.file("new-2999.mp3"));
        }
        (old ? sawOld : sawNew)++;
        EXPECT_EQ(readFile(editor), "SVED0002 an editor's state");
    }
    RecordProperty("killed_before_save", sawOld);
    RecordProperty("killed_after_save", sawNew);
}

TEST(Program, PlaysTheListInOrderAndWrapsIntoTheWavSink) {
    ProgramWorld world;
    const std::string output = world.file("heard.wav");
    world.environment()["SVDSP_SINK"] = "wav:" + output + ",fast";
    const std::string first = world.makeWav("first.wav", 700),
                      second = world.makeWav("second.wav", 300);
    ChildProcess program(world, launcherPath(), {first, second});
    ASSERT_TRUE(waitUntilReady(world));
    std::optional<std::string> state;
    for (int poll = 0; poll < 1500; ++poll) {  // a bound, not a timing check
        state = runCommand(world, "debug.state");
        // The first file opened again: both have played to their ends.
        if (state && std::atoi(stateValue(*state, "opened").c_str()) >= 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(state);
    EXPECT_GE(std::atoi(stateValue(*state, "opened").c_str()), 3) << *state;
    runCommand(world, "stop");
    EXPECT_EQ(closeProgram(world, program).code, 0);

    // The output format equals the files' (44.1 kHz, 16-bit stereo). The
    // fast sink takes what the streams deliver, so the sink holds the two
    // files' samples in order, and after the last file the first again.
    const std::string heard = readFile(output);
    ASSERT_GT(heard.size(), 44u);
    const std::string cycle = readFile(first).substr(44) + readFile(second).substr(44);
    EXPECT_EQ(heard.substr(0, 4), "RIFF");
    const std::string samples = heard.substr(44);
    ASSERT_GE(samples.size(), cycle.size());
    size_t differing = samples.size();
    for (size_t at = 0; at < samples.size(); ++at)
        if (samples[at] != cycle[at % cycle.size()]) {
            differing = at;
            break;
        }
    EXPECT_EQ(differing, samples.size()) << "the decoded samples differ from the files'";
}

// Little-endian 16-bit samples of a WAV file's data (the canonical 44-byte header).

TEST(Program, PlaysATestMadeMp3AsTheReferenceDecoderHearsIt) {
    for (const char* tool : {"/usr/bin/lame", "/usr/bin/mpg123"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    ProgramWorld world;
    const std::string mp3 = world.file("song.mp3"), reference = world.file("reference.wav");
    ChildProcess encode(world, "/usr/bin/lame",
                        {"--quiet", "-b", "128", world.makeWav("song.wav", 1500), mp3});
    ASSERT_EQ(encode.wait().code, 0);
    ChildProcess decode(world, "/usr/bin/mpg123", {"-q", "-w", reference, mp3});
    ASSERT_EQ(decode.wait().code, 0);

    const std::string output = world.file("heard.wav");
    world.environment()["SVDSP_SINK"] = "wav:" + output + ",fast";
    ChildProcess program(world, launcherPath(), {mp3});
    ASSERT_TRUE(waitUntilReady(world));
    // A one-file list plays on and on: once the file opened a second time it
    // has played to its end once.
    bool ended = false;
    for (int poll = 0; poll < 1500 && !ended; ++poll) {  // a bound, not a timing check
        const std::optional<std::string> state = runCommand(world, "debug.state");
        ended = state && stateValue(*state, "lines") == "2" &&
                std::atoi(stateValue(*state, "opened").c_str()) >= 2;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(ended) << "the file did not play to its end";
    runCommand(world, "stop");
    EXPECT_EQ(closeProgram(world, program).code, 0);

    // Gapless on both sides: the same number of samples, each within one step
    // of the reference decoder's (rounding from a float decode), then the
    // file again from its start.
    const std::vector<int16_t> heard = samplesOf(readFile(output));
    const std::vector<int16_t> expected = samplesOf(readFile(reference));
    ASSERT_GE(heard.size(), expected.size());
    int worst = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        worst = std::max(worst, std::abs(heard[i] - expected[i % expected.size()]));
    EXPECT_LE(worst, 1);
}

TEST(Program, ScreenshotsOfTheSkinnedMainWindowUnderXvfb) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
    ProgramWorld world;
    world.environment()["QT_QPA_PLATFORM"] = "xcb";
    const std::string normal = std::string(SONVEL_SCREENSHOT_DIR) + "/main_window_normal.png";
    const std::string compact = std::string(SONVEL_SCREENSHOT_DIR) + "/main_window_compact.png";
    const std::string menu = std::string(SONVEL_SCREENSHOT_DIR) + "/program_sysmenu.png";
    fs::create_directories(SONVEL_SCREENSHOT_DIR);
    for (const std::string& shot : {normal, compact, menu}) fs::remove(shot);
    ChildProcess program(world, "/usr/bin/xvfb-run",
                         {"-a", "-s", "-screen 0 800x600x24", programPath(),
                          world.makeWav("Morning Light.wav", 10000)});
    ASSERT_TRUE(waitUntilReady(world, std::chrono::seconds(60)));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // let the position move
    EXPECT_EQ(runCommand(world, "debug.screenshot " + normal).value_or(""), "ok");
    // The system menu as it opens from the window, over the screen it covers.
    EXPECT_EQ(runCommand(world, "sysmenu").value_or(""), "ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // unfolding
    EXPECT_EQ(runCommand(world, "debug.screen " + menu).value_or(""), "ok");
    EXPECT_EQ(runCommand(world, "rollup").value_or(""), "ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the labels follow each 500 ms
    EXPECT_EQ(runCommand(world, "debug.screenshot " + compact).value_or(""), "ok");
    EXPECT_EQ(closeProgram(world, program).code, 0);
    for (const std::string& shot : {normal, compact, menu})
        EXPECT_EQ(readFile(shot).substr(1, 3), "PNG") << shot;
}

TEST(Program, WithoutAnySkinItSaysSkinLoadFailedAndExits255) {
    ProgramWorld world;
    fs::create_directories(world.file("bare/skins"));
    world.environment()["SONVEL_SKIN_HOME"] = world.file("bare");
    const std::string errors = world.file("noskin.err");
    ChildProcess program(world, programPath(), {}, {}, errors);
    const ExitStatus status = program.wait();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 255);
    EXPECT_NE(readFile(errors).find("Skin load failed"), std::string::npos) << readFile(errors);
    EXPECT_EQ(runCommand(world, "debug.state"), std::nullopt) << "no window stays behind";
}

}  // namespace
