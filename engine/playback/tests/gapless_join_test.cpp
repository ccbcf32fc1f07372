// Gapless joins between two decoder hosts (inPlayAfter): a 1 kHz sine split
// into two WAV files plays as the one sine it was, and a join whose first
// file is stopped or sought before its end is never heard.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/playback/tests/playback_fixture.h"

namespace {

using namespace sv::engine;
using namespace sv::engine::test;
using sv::test::openedOk;
using sv::test::status;

constexpr int kRate = 44100;
constexpr size_t kSplitAt = 66161;  // inside a period of the output's 1024 frames

// A 1 kHz sine at half scale, the right channel a quarter turn ahead.
Pcm sine(size_t frames) {
    Pcm pcm{kRate, 2, 16, {}};
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < 2; ++c)
            pcm.samples.push_back(static_cast<int32_t>(
                std::lround(16000 * std::sin(2 * M_PI * 1000.0 * f / kRate + c * M_PI / 2))));
    return pcm;
}

Pcm slice(const Pcm& pcm, size_t from, size_t to) {
    Pcm part{pcm.rate, pcm.channels, pcm.bits, {}};
    part.samples.assign(pcm.samples.begin() + static_cast<ptrdiff_t>(from * 2),
                        pcm.samples.begin() + static_cast<ptrdiff_t>(to * 2));
    return part;
}

Pcm constantTone(int32_t left, int32_t right, double seconds) {
    Pcm pcm{kRate, 2, 16, {}};
    for (size_t i = 0; i < static_cast<size_t>(seconds * kRate); ++i)
        pcm.samples.insert(pcm.samples.end(), {left, right});
    return pcm;
}

class GaplessJoin : public PlaybackFixture {
  protected:
    // Two files open, the first into the fixture's block, the second into
    // `second`, both stopped.
    std::pair<uint32_t, uint32_t> openBoth(const Pcm& a, const Pcm& b) {
        const uint32_t first = open(writeWav("first.wav", a));
        EXPECT_NE(first, 0u);
        until(openedOk(first));
        const uint32_t next = open(writeWav("second.wav", b), &second);
        EXPECT_NE(next, 0u);
        until(openedOk(next));
        return {first, next};
    }

    // The first plays; the second is to follow it.
    void playJoined(uint32_t first, uint32_t next) {
        inPlay(first, 0, 0);
        EXPECT_EQ(until(status(first, 1)), (std::vector{status(first, 5), status(first, 1)}));
        inPlayAfter(next, first);
        EXPECT_EQ(until(status(next, 1)), (std::vector{status(next, 5), status(next, 1)}));
    }

    int32_t secondField(int32_t playStatus::*member) { return sv::loadShared(second.*member); }

    playStatus second{};
};

TEST_F(GaplessJoin, ASineSplitInTwoFilesPlaysAsTheOneSine) {
    // In real time: a join that came late would leave the rest of the first
    // file's last period silent.
    setenv("SVDSP_SINK", ("wav:" + dir.file("out.wav")).c_str(), 1);
    outFree();
    const Pcm whole = sine(kSplitAt + 22050);
    const auto [first, next] =
        openBoth(slice(whole, 0, kSplitAt), slice(whole, kSplitAt, whole.frames()));
    playJoined(first, next);

    EXPECT_EQ(untilClosed(first),
              (std::vector{event(IN_RE_Eof, first), status(first, 0), event(IN_RE_Closed, first)}));
    // The second file goes on without being opened or played again.
    EXPECT_EQ(secondField(&playStatus::status), SV_STATUS_PLAYING);
    EXPECT_EQ(untilClosed(next),
              (std::vector{event(IN_RE_Eof, next), status(next, 0), event(IN_RE_Closed, next)}));
    EXPECT_GT(secondField(&playStatus::positionMs), 0);  // counted from its first frame heard

    const Pcm out = played();
    ASSERT_EQ(out.channels, 2);
    size_t start = 0;
    while (start < out.frames() && out.samples[start * 2] == 0 && out.samples[start * 2 + 1] == 0)
        ++start;
    ASSERT_GE(out.frames(), start + whole.frames());
    const auto from = out.samples.begin() + static_cast<ptrdiff_t>(start * 2);
    const auto [played, expected] = std::mismatch(whole.samples.begin(), whole.samples.end(), from);
    EXPECT_EQ(played, whole.samples.end())
        << "the output differs at frame " << (played - whole.samples.begin()) / 2
        << " of the sine (the join is at " << kSplitAt << ")";
    EXPECT_TRUE(std::all_of(from + static_cast<ptrdiff_t>(whole.samples.size()), out.samples.end(),
                            [](int32_t sample) { return sample == 0; }))
        << "something after the end of the second file";
}

// What ends the first file's run before its end: the join is dropped.
enum class Interruption { Stop, StopWithFade, Seek };

class GaplessJoinInterrupted : public GaplessJoin,
                               public ::testing::WithParamInterface<Interruption> {};

TEST_P(GaplessJoinInterrupted, TheSecondFileStaysSilent) {
    const Interruption action = GetParam();
    // The first sounds only on the left, the second only on the right. The
    // first is long enough not to end before it is interrupted on a slow
    // (sanitised) build.
    const auto [first, next] = openBoth(constantTone(10000, 0, 60.0), constantTone(0, 10000, 2.0));
    playJoined(first, next);
    // The first is heard before it is stopped.
    const auto deadline = std::chrono::steady_clock::now() + sv::test::kReplyWait;
    while (field(&playStatus::positionMs) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    switch (action) {
        case Interruption::Stop:
            inStop(first, 0, 0);
            EXPECT_EQ(until(status(first, 2)), (std::vector{status(first, 2)}));
            break;
        case Interruption::StopWithFade:
            inStop(first, 300, 0);
            EXPECT_EQ(until(status(first, 2)), (std::vector{status(first, 6), status(first, 2)}));
            break;
        case Interruption::Seek:  // then it plays on to its end
            inSeek(first, 58000);
            EXPECT_EQ(untilClosed(first),
                      (std::vector{status(first, 5), status(first, 1), event(IN_RE_Eof, first),
                                   status(first, 0), event(IN_RE_Closed, first)}));
            break;
    }
    // Long enough for the second file to have played half through, at
    // twenty times real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(secondField(&playStatus::status), SV_STATUS_PLAYING);
    EXPECT_EQ(secondField(&playStatus::positionMs), 0);
    inClose(next, 0, 0);
    EXPECT_EQ(untilClosed(next), (std::vector{status(next, 0), event(IN_RE_Closed, next)}));

    const Pcm out = played();
    ASSERT_GT(out.frames(), 0u);
    size_t right = 0;
    for (size_t f = 0; f < out.frames(); ++f) right += out.samples[f * 2 + 1] != 0;
    EXPECT_EQ(right, 0u) << "the second file was heard";
}

INSTANTIATE_TEST_SUITE_P(Interruptions, GaplessJoinInterrupted,
                         ::testing::Values(Interruption::Stop, Interruption::StopWithFade,
                                           Interruption::Seek));

}  // namespace
