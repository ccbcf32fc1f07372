// Play sequencing in the program as a user runs it (offscreen), heard through
// the WAV sink: cross-fades overlap, repeat file plays a file again, a list
// where nothing plays stops after one pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/program_process.h"

namespace {

using namespace sv::test;

// Polls "debug.state" until `done` holds for it; the last state.
template <typename Done>
std::string stateWhen(ProgramWorld& world, Done done, int polls = 1500) {
    std::string state;
    for (int poll = 0; poll < polls; ++poll) {  // a bound, not a timing check
        if (const auto reply = runCommand(world, "debug.state")) {
            state = *reply;
            if (done(state)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return state;
}

int number(const std::string& state, const std::string& key) {
    return std::atoi(stateValue(state, key).c_str());
}

void writeSettings(ProgramWorld& world, const std::string& lines) {
    writeFile(world.home() + "/config.dat", "[Sonvel]\n" + lines);
}

// Two files of steady levels, +8000 and -8000, with a cross-fade of 2 s: the
// second is heard (the sum turns negative) well before the first's 4 s end.
TEST(SequencingProgram, ACrossFadeOverlapsTheFiles) {
    ProgramWorld world;
    const std::string output = world.file("heard.wav");
    world.environment()["SVDSP_SINK"] = "wav:" + output;  // in real time
    writeSettings(world, "crossfade=-1\ncfduration=2000\n");
    const uint32_t frames = 4 * 44100;
    const std::string up = world.makeWavOf("up.wav", frames, [](uint32_t) { return 8000; });
    const std::string down = world.makeWavOf("down.wav", frames, [](uint32_t) { return -8000; });
    ChildProcess program(world, programPath(), {up, down});
    ASSERT_TRUE(waitUntilReady(world));
    const std::string state =
        stateWhen(world, [](const std::string& s) { return number(s, "opened") >= 2; });
    ASSERT_GE(number(state, "opened"), 2) << state;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    runCommand(world, "stop");
    EXPECT_EQ(closeProgram(world, program).code, 0);

    const std::vector<int16_t> heard = samplesOf(readFile(output));
    size_t firstUp = heard.size(), firstDown = heard.size();
    for (size_t i = 0; i < heard.size(); ++i) {
        if (firstUp == heard.size() && heard[i] > 100) firstUp = i;
        if (heard[i] < -100) {
            firstDown = i;
            break;
        }
    }
    ASSERT_LT(firstUp, firstDown);
    const double seconds = double(firstDown - firstUp) / 2 / 44100;
    // Opened 2 s (at most a timer step less) before the end and faded in
    // over 2 s: the sum turns negative about half-way, near 3 s; a player
    // without a cross-fade would take 4 s.
    EXPECT_LT(seconds, 3.6);
    EXPECT_GT(seconds, 2.0);
}

TEST(SequencingProgram, RepeatFilePlaysTheSameFileAgain) {
    ProgramWorld world;
    const std::string output = world.file("heard.wav");
    world.environment()["SVDSP_SINK"] = "wav:" + output + ",fast";
    writeSettings(world, "loop2=-1\n");
    const std::string first = world.makeWav("first.wav", 300),
                      second = world.makeWav("second.wav", 500);
    ChildProcess program(world, launcherPath(), {first, second});
    ASSERT_TRUE(waitUntilReady(world));
    const std::string state =
        stateWhen(world, [](const std::string& s) { return number(s, "opened") >= 3; });
    EXPECT_EQ(stateValue(state, "curFileN"), "1") << state;
    runCommand(world, "stop");
    EXPECT_EQ(closeProgram(world, program).code, 0);

    const std::vector<int16_t> heard = samplesOf(readFile(output));
    const std::vector<int16_t> once = samplesOf(readFile(first));
    ASSERT_GE(heard.size(), 2 * once.size());
    for (size_t i = 0; i < 2 * once.size(); ++i)
        ASSERT_EQ(heard[i], once[i % once.size()]) << "sample " << i;
}

TEST(SequencingProgram, AListWhereNothingPlaysStopsAfterAPass) {
    ProgramWorld world;
    world.environment()["SVDSP_SINK"] = "null";
    writeFile(world.file("noise.mp3"), std::string(4096, 'x'));
    writeFile(world.file("text.wav"), "no sound in here");
    ChildProcess program(world, programPath(),
                         {world.file("noise.mp3"), world.file("text.wav"), world.file("gone.ogg")});
    ASSERT_TRUE(waitUntilReady(world));
    const std::string state =
        stateWhen(world, [](const std::string& s) { return stateValue(s, "playWanted") == "0"; });
    EXPECT_EQ(stateValue(state, "playWanted"), "0") << state;
    EXPECT_EQ(stateValue(state, "opened"), "0");
    EXPECT_EQ(stateValue(state, "lines"), "4");
    EXPECT_EQ(closeProgram(world, program).code, 0);
}

}  // namespace
