// Play sequencing in the program as a user runs it (offscreen), heard through
// the WAV sink: cross-fades overlap, repeat file plays a file again, a list
// where nothing plays stops after one pass, and files that follow each other
// join without a gap (with the equaliser off, the real-time sink hears the
// joined input frame for frame).
#include <gtest/gtest.h>

#include <cmath>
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

// ---- Gapless joins ------------------------------------------------------------

// A 1 kHz sine whose level rises slowly, so that no stretch of it repeats
// and every frame can be told by its neighbours.
int16_t risingSine(uint32_t frame, uint32_t total) {
    const double level = 12000 * (0.25 + 0.75 * frame / total);
    return static_cast<int16_t>(std::lround(level * std::sin(2 * M_PI * 1000 * frame / 44100)));
}

struct SplitSine {
    std::vector<int16_t> frames;  // one sample a frame (both channels hold it)
    std::string first, second;    // the two files
};

SplitSine splitSine(ProgramWorld& world, uint32_t total, uint32_t split) {
    SplitSine sine;
    for (uint32_t i = 0; i < total; ++i) sine.frames.push_back(risingSine(i, total));
    sine.first = world.makeWavOf("first.wav", split, [&](uint32_t i) { return sine.frames[i]; });
    sine.second = world.makeWavOf("second.wav", total - split,
                                  [&](uint32_t i) { return sine.frames[split + i]; });
    return sine;
}

// The left channel of what the sink heard.
std::vector<int16_t> heardFrames(const std::string& wav) {
    const std::vector<int16_t> samples = samplesOf(readFile(wav));
    std::vector<int16_t> left;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        EXPECT_EQ(samples[i], samples[i + 1]) << "frame " << i / 2;
        left.push_back(samples[i]);
    }
    return left;
}

size_t firstNonZero(const std::vector<int16_t>& frames, size_t from = 0) {
    while (from < frames.size() && frames[from] == 0) ++from;
    return from;
}

// How many frames from `at` equal `expected` from `from` on, up to `count`.
size_t matchingRun(const std::vector<int16_t>& heard, size_t at,
                   const std::vector<int16_t>& expected, size_t from, size_t count) {
    size_t k = 0;
    while (k < count && at + k < heard.size() &&
           expected[(from + k) % expected.size()] == heard[at + k])
        ++k;
    return k;
}

// Runs the program on `files` into the real-time WAV sink until `opened`
// streams were current, then stops; what it heard.
std::vector<int16_t> playGapless(ProgramWorld& world, const std::vector<std::string>& files,
                                 int opened, const std::string& settings = {}) {
    const std::string output = world.file("heard.wav");
    world.environment()["SVDSP_SINK"] = "wav:" + output;
    writeSettings(world, settings);
    ChildProcess program(world, programPath(), files);
    EXPECT_TRUE(waitUntilReady(world));
    const std::string state =
        stateWhen(world, [&](const std::string& s) { return number(s, "opened") >= opened; });
    EXPECT_GE(number(state, "opened"), opened) << state;
    runCommand(world, "stop");
    EXPECT_EQ(closeProgram(world, program).code, 0);
    return heardFrames(output);
}

TEST(Gapless, TwoPartsOfASinePlayAsOne) {
    ProgramWorld world;
    const SplitSine sine = splitSine(world, 3 * 44100, 66161);
    // First, second, then the first again, each joined to the one before.
    const std::vector<int16_t> heard = playGapless(world, {sine.first, sine.second}, 3);
    const size_t start = firstNonZero(heard), from = firstNonZero(sine.frames);
    const size_t whole = sine.frames.size() - from;
    // The program stops soon after the first file came again: a little of
    // it shows the second join.
    EXPECT_EQ(matchingRun(heard, start, sine.frames, from, whole + 200), whole + 200)
        << "no frame lost, added or repeated at either join";
}

TEST(Gapless, RepeatFileJoinsTheFileToItself) {
    ProgramWorld world;
    const SplitSine sine = splitSine(world, 66161 + 1000, 66161);
    const std::vector<int16_t> heard = playGapless(world, {sine.first}, 3, "loop2=-1\n");
    std::vector<int16_t> once(sine.frames.begin(), sine.frames.begin() + 66161);
    const size_t start = firstNonZero(heard), from = firstNonZero(once);
    EXPECT_EQ(matchingRun(heard, start, once, from, 2 * 66161 - from), 2 * 66161 - from);
}

TEST(Gapless, ASeekInTheLastSecondsStillJoins) {
    ProgramWorld world;
    const uint32_t split = 5 * 44100;
    const SplitSine sine = splitSine(world, split + 44100, split);
    const std::string output = world.file("heard.wav");
    world.environment()["SVDSP_SINK"] = "wav:" + output;
    ChildProcess program(world, programPath(), {sine.first, sine.second});
    ASSERT_TRUE(waitUntilReady(world));
    // The join is made with less than 3 s left; then a second forward.
    const std::string before =
        stateWhen(world, [](const std::string& s) { return number(s, "position") > 2500; });
    ASSERT_GT(number(before, "position"), 2500) << before;
    runCommand(world, "forward:1");
    const std::string after =
        stateWhen(world, [](const std::string& s) { return number(s, "opened") >= 3; });
    EXPECT_GE(number(after, "opened"), 3) << after;
    runCommand(world, "stop");
    EXPECT_EQ(closeProgram(world, program).code, 0);

    const std::vector<int16_t> heard = heardFrames(output);
    const size_t start = firstNonZero(heard), from = firstNonZero(sine.frames);
    // Up to the seek, the first file from its start; after it, the first
    // file from where the seek went and the second joined to it.
    const size_t played = matchingRun(heard, start, sine.frames, from, sine.frames.size());
    ASSERT_LT(played, split - from) << "the seek is heard";
    const size_t resumed = firstNonZero(heard, start + played);
    ASSERT_LT(resumed + 64, heard.size());
    size_t target = from + played;
    while (target < split && matchingRun(heard, resumed, sine.frames, target, 64) < 64) ++target;
    ASSERT_LT(target, split) << "the first file goes on after the seek";
    const size_t rest = sine.frames.size() - target;
    EXPECT_EQ(matchingRun(heard, resumed, sine.frames, target, rest), rest);
}

}  // namespace
