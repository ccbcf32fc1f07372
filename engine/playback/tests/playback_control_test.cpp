// Playback control end to end (playback_fixture.h). The WAV file holds
// exactly the frames that were mixed, so the played audio is checked against
// the source frame by frame, fades included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "decoders/tests/fixtures.h"
#include "engine/engine.h"
#include "engine/playback/playback.h"
#include "engine/playback/tests/playback_fixture.h"
#include "engine/runtime/config.h"
#include "id3/id3.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "platform/shared_field.h"
#include "platform/thread.h"
#include "svdsp/svdsp.h"
#include "tests/support/instance_replies.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::engine;
using sv::test::Pcm;

using sv::test::event;
using sv::test::openedOk;
using sv::test::Reply;
using sv::test::status;

constexpr int kRate = 44100;
constexpr int32_t kTolerance = 2;  // rounding of a faded sample, in 16-bit steps

size_t frameAt(int32_t ms) {
    return static_cast<size_t>(std::llround(ms * (kRate / 1000.0)));
}

Pcm constantTone(int32_t left, int32_t right, double seconds) {
    Pcm pcm{kRate, 2, 16, {}};
    const auto frames = static_cast<size_t>(seconds * kRate);
    for (size_t i = 0; i < frames; ++i) pcm.samples.insert(pcm.samples.end(), {left, right});
    return pcm;
}

// The largest difference between `count` played frames from `at` and the
// source frames from `from`, each scaled by gain(k).
int32_t envelopeError(const Pcm& played, size_t at, const Pcm& source, size_t from, size_t count,
                      const std::function<double(size_t)>& gain) {
    if (at + count > played.frames() || from + count > source.frames()) return INT32_MAX;
    int32_t worst = 0;
    for (size_t k = 0; k < count; ++k)
        for (size_t c = 0; c < 2; ++c) {
            const double expected = source.samples[(from + k) * 2 + c] * gain(k);
            const auto error = static_cast<int32_t>(
                std::lround(std::abs(played.samples[(at + k) * 2 + c] - expected)));
            worst = std::max(worst, error);
        }
    return worst;
}

double steady(size_t) {
    return 1.0;
}
std::function<double(size_t)> fadingIn(size_t length) {
    return [length](size_t k) { return std::min(1.0, double(k) / double(length)); };
}
std::function<double(size_t)> fadingOut(size_t length) {
    return [length](size_t k) { return 1.0 - double(k) / double(length); };
}

class PlaybackControl : public sv::engine::test::PlaybackFixture {};

TEST_F(PlaybackControl, SeekWhileStoppedStopWithAFadeAndResumeToTheEnd) {
    const Pcm tone = sv::test::tone(kRate, 2, 16, 20.0);
    const uint32_t id = open(writeWav("tone.wav", tone));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(until(openedOk(id)), (std::vector{status(id, 4), status(id, 2), openedOk(id)}));
    EXPECT_EQ(field(&playStatus::lengthMs), 20000);
    EXPECT_EQ(field(&playStatus::positionMs), 0);
    EXPECT_EQ(field(&playStatus::status), SV_STATUS_STOPPED);

    // Seeking while stopped moves the position at once and plays nothing.
    inSeek(id, 12300);
    EXPECT_EQ(until(status(id, 2)), (std::vector{status(id, 5), status(id, 2)}));
    EXPECT_EQ(field(&playStatus::positionMs), 12300);

    // A stop with a 1000 ms fade ends once the fade has played out.
    inPlay(id, 0, 0);
    inStop(id, 1000, 0);
    EXPECT_EQ(until(status(id, 2)),
              (std::vector{status(id, 5), status(id, 1), status(id, 6), status(id, 2)}));
    const int32_t stoppedAt = field(&playStatus::positionMs);
    EXPECT_GE(stoppedAt, 13300);

    // Playing on with a 2000 ms fade-in runs to the end of the file.
    inPlay(id, 2000, 0);
    EXPECT_EQ(until(event(IN_RE_Closed, id)),
              (std::vector{status(id, 5), status(id, 1), event(IN_RE_Eof, id), status(id, 0),
                           event(IN_RE_Closed, id)}));
    EXPECT_EQ(field(&playStatus::status), SV_STATUS_CLOSED);

    const Pcm out = played();
    ASSERT_EQ(out.channels, 2);
    // The first play lasted what the position counts (to the millisecond);
    // the second starts where the decoder was sought to.
    const size_t start = frameAt(12300), fadeOut = frameAt(1000), fadeIn = frameAt(2000);
    const size_t estimate = frameAt(stoppedAt - 12300), resumeAt = frameAt(stoppedAt);
    auto fits = [&](size_t first, size_t resume) {
        return first >= fadeOut && out.frames() == first + tone.frames() - resume &&
               envelopeError(out, 0, tone, start, first - fadeOut, steady) <= kTolerance &&
               envelopeError(out, first - fadeOut, tone, start + first - fadeOut, fadeOut,
                             fadingOut(fadeOut)) <= kTolerance &&
               envelopeError(out, first, tone, resume, tone.frames() - resume, fadingIn(fadeIn)) <=
                   kTolerance;
    };
    bool found = false;
    for (size_t first = estimate - 23; first <= estimate + 23 && !found; ++first)
        for (size_t resume = resumeAt - 1; resume <= resumeAt + 1 && !found; ++resume)
            found = fits(first, resume);
    EXPECT_TRUE(found) << "the output is not 12300 ms on with a 1000 ms fade-out, then "
                       << stoppedAt << " ms on with a 2000 ms fade-in";
}

TEST_F(PlaybackControl, StopWithoutFadeResumesThereAndCloseFadesOut) {
    const Pcm tone = sv::test::tone(kRate, 2, 16, 40.0);
    const uint32_t id = open(writeWav("tone.wav", tone));
    ASSERT_NE(id, 0u);
    until(openedOk(id));

    inPlay(id, 0, 0);
    inPlay(id, 0, 0);  // already playing: ignored without a reply
    EXPECT_EQ(until(status(id, 1)), (std::vector{status(id, 5), status(id, 1)}));
    inStop(id, 0, 0);
    inStop(id, 0, 0);  // already stopped: ignored
    EXPECT_EQ(until(status(id, 2)), (std::vector{status(id, 2)}));
    const int32_t stoppedAt = field(&playStatus::positionMs);

    inPlay(id, 0, 0);
    inClose(id, 1500, 0);
    EXPECT_EQ(until(event(IN_RE_Closed, id)),
              (std::vector{status(id, 5), status(id, 1), status(id, 6), status(id, 0),
                           event(IN_RE_Closed, id)}));

    const Pcm out = played();
    // The first part lasted what the position counts; the second starts
    // there, plays on until the close arrives and ends with the fade-out.
    const size_t fadeOut = frameAt(1500), resumeAt = frameAt(stoppedAt);
    auto fits = [&](size_t first, size_t resume) {
        if (out.frames() < first + fadeOut) return false;
        const size_t steadyPart = out.frames() - first - fadeOut;
        return envelopeError(out, 0, tone, 0, first, steady) <= kTolerance &&
               envelopeError(out, first, tone, resume, steadyPart, steady) <= kTolerance &&
               envelopeError(out, first + steadyPart, tone, resume + steadyPart, fadeOut,
                             fadingOut(fadeOut)) <= kTolerance;
    };
    bool found = false;
    for (size_t first = resumeAt > 23 ? resumeAt - 23 : 0; first <= resumeAt + 23 && !found;
         ++first)
        for (size_t resume = resumeAt > 0 ? resumeAt - 1 : 0; resume <= resumeAt + 1 && !found;
             ++resume)
            found = fits(first, resume);
    EXPECT_TRUE(found) << "no resume at " << stoppedAt << " ms followed by a 1500 ms fade-out";
}

TEST_F(PlaybackControl, AFileThatEndsIsClosedAndItsDeferredTagIsWrittenAfterwards) {
    if (!sv::test::hasTool("lame")) GTEST_SKIP() << "lame is not installed";
    const std::string wav = writeWav("song.wav", sv::test::tone(kRate, 2, 16, 3.0));
    const std::string mp3 = dir.file("song.mp3");
    ASSERT_TRUE(sv::test::runTool({"lame", "--quiet", "-b", "128", wav, mp3}));
    std::filesystem::remove(wav);

    const uint32_t id = open(mp3);
    ASSERT_NE(id, 0u);
    until(openedOk(id));

    TID3v2* tag = id3v2Create();
    id3v2SetStringField(id3v2AddFrame(tag, "TIT2"), "content", "Played");
    EXPECT_EQ(id3v2Save(tag, mp3.c_str(), 0, nullptr), SV_IN_USE);
    id3v2Free(tag);

    inPlay(id, 0, 0);
    EXPECT_EQ(until(event(IN_RE_Closed, id)),
              (std::vector{status(id, 5), status(id, 1), event(IN_RE_Eof, id), status(id, 0),
                           event(IN_RE_Closed, id)}));
    stopInstances();  // what the host does on IN_RE_Closed, then it runs the batch
    EXPECT_EQ(id3v2DoBatch(nullptr), 0);

    TID3v2* saved = id3v2Create();
    ASSERT_EQ(id3v2Load(saved, mp3.c_str()), 0);
    char title[64] = {};
    id3v2GetStringField(id3v2FindFrame(saved, "TIT2"), "content", title, sizeof title);
    EXPECT_STREQ(title, "Played");
    id3v2Free(saved);
}

TEST_F(PlaybackControl, FailedOpensWalkThePlayersUntilNoneIsLeft) {
    const std::string file = dir.file("tdec-noopen.tdec");
    writeText(file);  // both tdec decoders claim it, no other decoder does

    const uint32_t first = open(file);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(until(event(IN_RE_Open_Err, first)),
              (std::vector{status(first, 4), status(first, 0), event(IN_RE_Open_Err, first)}));
    stopPlugin(first);
    const uint32_t second = openNext();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(until(event(IN_RE_Open_Err, second)),
              (std::vector{status(second, 4), status(second, 0), event(IN_RE_Open_Err, second)}));
    stopPlugin(second);
    started.clear();

    EXPECT_EQ(openNext(), 0u);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(openNext(), 0u);
    EXPECT_EQ(liveOpenContextCount(), 0u);

    // A file nobody claims starts nothing and keeps no context.
    const std::string nobody = dir.file("nobody.xyz");
    writeText(nobody);
    EXPECT_EQ(open(nobody), 0u);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(liveOpenContextCount(), 0u);
}

TEST_F(PlaybackControl, NoOpenContextOutlivesItsFile) {
    const std::string tone = writeWav("tone.wav", sv::test::tone(kRate, 2, 16, 1.0));
    const std::string failing = dir.file("tdec-noopen.tdec");
    writeText(failing);

    for (int round = 0; round < 3; ++round) {
        // An open that failed leaves its context for inOpenNext ...
        const uint32_t refused = open(failing);
        until(event(IN_RE_Open_Err, refused));
        EXPECT_EQ(liveOpenContextCount(), 1u);
        // ... until the host opens the next file in its place.
        const uint32_t id = open(tone);
        until(openedOk(id));
        EXPECT_EQ(liveOpenContextCount(), 0u) << "round " << round;
        // A context the engine freed is never used again.
        EXPECT_EQ(openNext(), 0u);
        EXPECT_EQ(context, nullptr);
        inClose(id, 0, 0);
        until(event(IN_RE_Closed, id));
        stopInstances();
    }
}

TEST_F(PlaybackControl, ADecoderThatNeverDeliversCountsAsEnded) {
    const std::string file = dir.file("tdec-stall.tdec");
    writeText(file);
    const uint32_t id = open(file);
    ASSERT_NE(id, 0u);
    until(openedOk(id));
    inPlay(id, 0, 0);
    EXPECT_EQ(until(event(IN_RE_Closed, id)),
              (std::vector{status(id, 5), status(id, 1), event(IN_RE_Eof, id), status(id, 0),
                           event(IN_RE_Closed, id)}));
    EXPECT_TRUE(debug.contains("tdec reads 64"));
    EXPECT_TRUE(debug.contains("delivers no data"));
}

TEST_F(PlaybackControl, NoOutputStreamClosesTheFileWithAStatusAndADebugLine) {
    const std::string file = writeWav("tone.wav", sv::test::tone(kRate, 2, 16, 1.0));
    std::vector<int32_t> taken;
    for (;;) {
        outStreamRec* record = nullptr;
        const int32_t stream = outNewStream(&record);
        if (stream < 0) break;
        taken.push_back(stream);
    }
    ASSERT_FALSE(taken.empty());

    const uint32_t id = open(file);
    ASSERT_NE(id, 0u);
    until(openedOk(id));
    inPlay(id, 0, 0);
    EXPECT_EQ(until(event(IN_RE_Closed, id)),
              (std::vector{status(id, 0), event(IN_RE_Closed, id)}));
    EXPECT_EQ(field(&playStatus::status), SV_STATUS_CLOSED);
    EXPECT_TRUE(debug.contains("no output stream for " + file));

    // The file is no longer in use.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    for (int32_t stream : taken) outCloseStream(stream);
}

TEST_F(PlaybackControl, TwoStreamsCrossFadeIntoTheSumOfTheirFades) {
    // The old stream sounds only on the left, the new one only on the right.
    const uint32_t old = open(writeWav("left.wav", constantTone(10000, 0, 30.0)));
    ASSERT_NE(old, 0u);
    until(openedOk(old));
    const uint32_t fresh = open(writeWav("right.wav", constantTone(0, 10000, 6.0)));
    ASSERT_NE(fresh, 0u);
    until(openedOk(fresh));

    inPlay(old, 0, 0);
    inClose(old, 1000, 0);
    inPlay(fresh, 1000, 0);
    EXPECT_EQ(untilClosed(old), (std::vector{status(old, 5), status(old, 1), status(old, 6),
                                             status(old, 0), event(IN_RE_Closed, old)}));
    EXPECT_EQ(untilClosed(fresh),
              (std::vector{status(fresh, 5), status(fresh, 1), event(IN_RE_Eof, fresh),
                           status(fresh, 0), event(IN_RE_Closed, fresh)}));

    const Pcm out = played();
    const size_t fade = frameAt(1000), freshFrames = frameAt(6000);
    const Pcm oldSource = constantTone(10000, 0, 30.0), freshSource = constantTone(0, 10000, 6.0);
    const Pcm silence = constantTone(0, 0, 30.0);
    Pcm leftOnly = out, rightOnly = out;
    for (size_t i = 0; i < out.frames(); ++i) {
        leftOnly.samples[i * 2 + 1] = 0;
        rightOnly.samples[i * 2] = 0;
    }
    // The new stream plays to its end: it began its whole length before.
    ASSERT_GE(out.frames(), freshFrames);
    const size_t fadeInStart = out.frames() - freshFrames;
    EXPECT_LE(envelopeError(rightOnly, 0, silence, 0, fadeInStart, steady), 0);
    EXPECT_LE(envelopeError(rightOnly, fadeInStart, freshSource, 0, freshFrames, fadingIn(fade)),
              kTolerance);

    // The old stream starts at full level and fades out once the close
    // arrives (the fade's first frames still round to full level).
    size_t oldStart = 0;
    while (oldStart < out.frames() && leftOnly.samples[oldStart * 2] == 0) ++oldStart;
    size_t belowFull = oldStart;
    while (belowFull < out.frames() && leftOnly.samples[belowFull * 2] == 10000) ++belowFull;
    std::optional<size_t> fadeOutStart;
    for (size_t s = belowFull; s + 5 >= belowFull && s >= oldStart && !fadeOutStart; --s)
        if (envelopeError(leftOnly, s, oldSource, 0, fade, fadingOut(fade)) <= kTolerance)
            fadeOutStart = s;
    ASSERT_TRUE(fadeOutStart) << "no 1000 ms fade-out of the old stream";
    EXPECT_LE(envelopeError(leftOnly, 0, silence, 0, oldStart, steady), 0);
    EXPECT_LE(envelopeError(leftOnly, oldStart, oldSource, 0, *fadeOutStart - oldStart, steady), 0);
    EXPECT_LE(envelopeError(leftOnly, *fadeOutStart + fade, silence, 0,
                            out.frames() - *fadeOutStart - fade, steady),
              0);
    EXPECT_LT(fadeInStart, *fadeOutStart + fade) << "the fades do not overlap";
}

TEST_F(PlaybackControl, AStreamClosingAfterANewOpenLeavesTheStatusBlockAlone) {
    const uint32_t old = open(writeWav("a.wav", sv::test::tone(kRate, 2, 16, 8.0)));
    ASSERT_NE(old, 0u);
    until(openedOk(old));
    const uint32_t fresh = open(writeWav("b.wav", sv::test::tone(kRate, 2, 16, 6.0)));
    ASSERT_NE(fresh, 0u);
    until(openedOk(fresh));

    // The older stream plays to its end and closes ...
    inPlay(old, 0, 0);
    EXPECT_EQ(untilClosed(old), (std::vector{status(old, 5), status(old, 1), event(IN_RE_Eof, old),
                                             status(old, 0), event(IN_RE_Closed, old)}));
    // ... but the block still shows the file opened last, open and stopped.
    EXPECT_EQ(field(&playStatus::status), SV_STATUS_STOPPED);
    EXPECT_EQ(field(&playStatus::lengthMs), 6000);
    EXPECT_EQ(field(&playStatus::positionMs), 0);

    inSeek(fresh, 2500);
    EXPECT_EQ(until(status(fresh, 2)), (std::vector{status(fresh, 5), status(fresh, 2)}));
    EXPECT_EQ(field(&playStatus::positionMs), 2500);
}

TEST_F(PlaybackControl, PriorityBroadcastsAndDetachReachTheHostThread) {
    const uint32_t id = open(writeWav("tone.wav", sv::test::tone(kRate, 2, 16, 30.0)));
    ASSERT_NE(id, 0u);
    until(openedOk(id));
    EXPECT_EQ(sv::threadPriority(id), 2);  // "decoder_priority" by default

    setConfigInt("decoder_priority", 1);
    pluginMsgX(0, BC_Priority);
    inSeek(id, 1000);  // its replies come after the broadcast was handled
    until(status(id, 2));
    EXPECT_EQ(sv::threadPriority(id), 1);

    // A detached host ends and leaves its stream to whoever took it over.
    auto freeStreams = [] {
        std::vector<int32_t> taken;
        for (outStreamRec* record = nullptr;;) {
            const int32_t stream = outNewStream(&record);
            if (stream < 0) break;
            taken.push_back(stream);
        }
        for (int32_t stream : taken) outCloseStream(stream);
        return taken.size();
    };
    inPlay(id, 0, 0);
    until(status(id, 1));
    const size_t freeWhilePlaying = freeStreams();
    const int32_t stream = outputStreamOf(id);
    ASSERT_GE(stream, 0);
    pluginMsgX(id, IN_CMD_Detach);
    ASSERT_TRUE(svJoinPluginThread(instanceInfoById(id)->threadHandle, UINT32_MAX));
    EXPECT_EQ(freeStreams(), freeWhilePlaying);
    EXPECT_EQ(outputStreamOf(id), -1);  // no join names it any more
    // The test took it over: it closes it, or the stream, still playing and
    // never answered, would hold up the fast sink of every later test.
    outCloseStream(stream);
}

}  // namespace
