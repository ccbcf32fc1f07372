// Streams through the fast WAV sink: the flat path is bit-exact, the end of
// the data is always reported, clear and restart behave, stream slots run
// out cleanly, closing never deadlocks, cross-fades sum, loud sums are
// limited, supplied data in another format is converted.
#include "svdsp/tests/dsp_test_support.h"

namespace sv::dsp::test {
namespace {

class StreamTest : public WavOutputTest {};

TEST_F(StreamTest, FlatPathIsBitExactAndTheEndIsReported) {
    struct Case {
        Format format;
        bool equalizerOn;
    };
    const std::vector<Case> cases = {
        {{44100, 2, 16}, false}, {{44100, 2, 16}, true},  {{48000, 1, 8}, true},
        {{32000, 2, 24}, true},  {{44100, 2, 32}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.bits << " bits, equaliser " << c.equalizerOn);
        SetUp();
        setFormat(c.format);
        const dspDataRec eq = flatEqualizer(c.equalizerOn);
        outSetEqualizer(&eq);
        const int64_t frames = 30000;
        const PcmSource source = sineSource(c.format, frames, 997, 0.9);
        std::unique_ptr<FakeDecoder> decoder;
        outStreamRec* record = nullptr;
        const int id = outNewStream(&record);
        ASSERT_GE(id, 0);
        decoder = std::make_unique<FakeDecoder>(record, source);
        outClear(id);
        outFadeIn(id, 0, 0);
        // The decoder learns of the end from one more request (it never polls).
        ASSERT_TRUE(decoder->waitEndNoticed());
        EXPECT_EQ(loadShared(record->framesPlayed), frames);
        decoder.reset();
        outCloseStream(id);
        const Wav wav = finish();
        ASSERT_EQ(wav.format, c.format);
        ASSERT_EQ(wav.frames(), static_cast<size_t>(frames));
        size_t mismatches = 0;
        for (size_t f = 0; f < wav.frames(); ++f)
            for (int ch = 0; ch < c.format.channels; ++ch)
                mismatches += wav.at(f, ch) != source.value(static_cast<int64_t>(f), ch);
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST_F(StreamTest, StoppedAndRestartedStreamPlaysTheNewDataInFull) {
    const Format format;
    std::unique_ptr<FakeDecoder> decoder;
    const int id = start(decoder, constantSource(format, -1, 1000));
    decoder->holdAfter(20000);
    ASSERT_TRUE(decoder->waitHeld());
    // Stop without fade as the decoder host does it: stop supplying, clear.
    decoder->stop([id] { outClear(id); });
    decoder->release();
    // Play again: clear, fade in, the data from the new position.
    decoder->play(constantSource(format, 15000, -2000), [id] {
        outClear(id);
        outFadeIn(id, 0, 0);
    });
    ASSERT_TRUE(decoder->waitEndNoticed());
    decoder.reset();
    outCloseStream(id);
    const Wav wav = finish();
    ASSERT_GE(wav.frames(), 15000u);
    size_t restarted = 0;
    for (size_t f = wav.frames() - 15000; f < wav.frames(); ++f) restarted += wav.at(f) == -2000;
    EXPECT_EQ(restarted, 15000u);
}

TEST_F(StreamTest, PlayedOutFlagIsClearedByClearAndByFadeIn) {
    const Format format;
    outStreamRec* record = nullptr;
    const int id = outNewStream(&record);
    ASSERT_GE(id, 0);
    auto decoder = std::make_unique<FakeDecoder>(record, constantSource(format, 4000, 500));
    outClear(id);
    outFadeIn(id, 0, 0);
    ASSERT_TRUE(decoder->waitEndNoticed());
    EXPECT_NE(loadShared(record->playedOut), 0);
    outClear(id);
    EXPECT_EQ(loadShared(record->playedOut), 0);
    // A stop with fade on a stream that plays nothing completes at once...
    outFadeOut(id, 500, 0);
    EXPECT_NE(loadShared(record->playedOut), 0);
    // ...and a new fade-in starts afresh: the new data plays to its end.
    decoder->play(constantSource(format, 6000, 700), [&] {
        outFadeIn(id, 0, 0);
        EXPECT_EQ(loadShared(record->playedOut), 0);
    });
    ASSERT_TRUE(decoder->waitEndNoticed(2));
    EXPECT_EQ(loadShared(record->framesPlayed), 6000);  // counted from the clear
    decoder.reset();
    outCloseStream(id);
}

TEST_F(StreamTest, NewStreamFailsWithMinusOneWhenNoSlotIsFree) {
    std::vector<int> ids;
    outStreamRec* record = nullptr;
    for (int i = 0; i < kMaxStreams; ++i) {
        ids.push_back(outNewStream(&record));
        ASSERT_GE(ids.back(), 0);
        ASSERT_NE(record, nullptr);
    }
    EXPECT_EQ(outNewStream(&record), -1);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(outNewStream(nullptr), -1);
    outCloseStream(ids[3]);
    EXPECT_EQ(outNewStream(&record), ids[3]);
    for (int id : ids) outCloseStream(id);
    // Calls on ids that are not open are ignored.
    for (int id : {-1, kMaxStreams, ids[0]}) {
        outClear(id);
        outFadeIn(id, 10, 0);
        outFadeOut(id, 10, 0);
        outCloseStream(id);
    }
}

TEST_F(StreamTest, ClosingWhileTheOutputWaitsNeverDeadlocks) {
    // A stream whose decoder holds its request: the fast sink waits for it.
    std::unique_ptr<FakeDecoder> stuck;
    const int stuckId = start(stuck, constantSource(Format{}, -1, 100));
    stuck->holdAfter(3000);
    ASSERT_TRUE(stuck->waitHeld());
    std::thread closer([stuckId] { outCloseStream(stuckId); });
    closer.join();
    stuck.reset();  // the decoder thread ends with its request unanswered
    // The output goes on: another stream plays to its end.
    std::unique_ptr<FakeDecoder> next;
    const int nextId = start(next, constantSource(Format{}, 5000, 200));
    ASSERT_TRUE(next->waitEndNoticed());
    next.reset();
    outCloseStream(nextId);
    // On the real-time null sink too, streams come and go from decoder threads.
    Output::instance().free();
    Output::instance().setSinkOverride("null");
    std::vector<std::thread> decoders;
    for (int t = 0; t < 4; ++t)
        decoders.emplace_back([t] {
            for (int round = 0; round < 10; ++round) {
                outStreamRec* record = nullptr;
                const int id = outNewStream(&record);
                if (id < 0) continue;
                auto decoder =
                    std::make_unique<FakeDecoder>(record, constantSource(Format{}, -1, t * 100));
                outClear(id);
                outFadeIn(id, round, round % 4);
                std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
                if (round % 2) outFadeOut(id, 5, 0);
                // The decoder host closes its stream from its own thread: it
                // answers no request after that.
                decoder.reset();
                outCloseStream(id);
            }
        });
    for (auto& thread : decoders) thread.join();
    Output::instance().free();
}

TEST_F(StreamTest, CrossFadeSumsTheTwoFades) {
    const Format format;
    const int fadeMs = 100;
    const int64_t length = fadeFrames(fadeMs, format.rate);
    std::unique_ptr<FakeDecoder> first, second;
    const int firstId = start(first, constantSource(format, -1, 12000));
    first->holdAfter(10000);
    ASSERT_TRUE(first->waitHeld());
    // Both fades start on the same frame.
    Output::instance().holdMixing(true);
    outStreamRec* record = nullptr;
    const int secondId = outNewStream(&record);
    ASSERT_GE(secondId, 0);
    second = std::make_unique<FakeDecoder>(record, constantSource(format, 20000, 4000));
    outClear(secondId);
    outFadeOut(firstId, fadeMs, 0);
    outFadeIn(secondId, fadeMs, 0);
    first->release();
    Output::instance().holdMixing(false);
    ASSERT_TRUE(second->waitEndNoticed());
    ASSERT_TRUE(first->waitEndNoticed());
    first.reset();
    second.reset();
    outCloseStream(firstId);
    outCloseStream(secondId);
    const Wav wav = finish();
    size_t start = 0;
    while (start < wav.frames() && wav.at(start) == 12000) ++start;
    ASSERT_GT(start, 0u);
    --start;  // the fades' first frame: 12000 * 1 + 4000 * 0
    ASSERT_EQ(wav.frames(), start + 20000);
    size_t off = 0;
    for (int64_t i = 0; i <= length; ++i) {
        const double x = static_cast<double>(i) / length;
        const double expected = 12000 * (i < length ? 1 - x : 0) + 4000 * x;
        for (int ch = 0; ch < 2; ++ch) off += std::abs(wav.at(start + i, ch) - expected) > 1;
    }
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(wav.at(wav.frames() - 1), 4000);
}

TEST_F(StreamTest, LoudSumsAreLimitedNotWrapped) {
    std::unique_ptr<FakeDecoder> a, b;
    Output::instance().holdMixing(true);
    const int aId = start(a, constantSource(Format{}, 20000, 30000));
    const int bId = start(b, constantSource(Format{}, 20000, 30000));
    Output::instance().holdMixing(false);
    ASSERT_TRUE(a->waitEndNoticed());
    ASSERT_TRUE(b->waitEndNoticed());
    a.reset();
    b.reset();
    outCloseStream(aId);
    outCloseStream(bId);
    const Wav wav = finish();
    ASSERT_EQ(wav.frames(), 20000u);
    const auto [low, high] = std::minmax_element(wav.samples.begin(), wav.samples.end());
    EXPECT_GE(*low, 30000);  // never wrapped to negative
    EXPECT_LE(*high, 32767);
}

TEST_F(StreamTest, SuppliedDataInAnotherFormatIsConverted) {
    struct Case {
        Format supplied;
        size_t expectedFrames;
        int32_t left, right;
    };
    // Output: 44100 Hz stereo 16-bit.
    const std::vector<Case> cases = {
        {{44100, 1, 16}, 10000, 1234, 1234},         // mono to both channels
        {{44100, 2, 8}, 10000, 10 * 256, 10 * 256},  // 8-bit widened
        {{22050, 2, 16}, 20000, 1234, 1234},         // half rate doubled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supplied.rate);
        SetUp();
        std::unique_ptr<FakeDecoder> decoder;
        const int32_t value = c.supplied.bits == 8 ? 10 : 1234;
        const int id = start(decoder, constantSource(c.supplied, 10000, value));
        ASSERT_TRUE(decoder->waitEndNoticed());
        decoder.reset();
        outCloseStream(id);
        const Wav wav = finish();
        EXPECT_NEAR(static_cast<double>(wav.frames()), c.expectedFrames, 2);
        ASSERT_GT(wav.frames(), 100u);
        EXPECT_EQ(wav.at(50, 0), c.left);
        EXPECT_EQ(wav.at(50, 1), c.right);
    }
}

TEST_F(StreamTest, VisualisationHookSeesTheLastFramesPlayed) {
    struct Seen {
        std::mutex mutex;
        int calls = 0;
        int frames = 0, bits = 0, channels = 0;
        std::vector<int16_t> last;
    } seen;
    outVisProc proc = [](int32_t, int32_t bits, int32_t channels, const void* pcm, int32_t frames,
                         void* data) {
        auto& s = *static_cast<Seen*>(data);
        std::lock_guard lock(s.mutex);
        ++s.calls;
        s.frames = frames;
        s.bits = bits;
        s.channels = channels;
        const auto* samples = static_cast<const int16_t*>(pcm);
        s.last.assign(samples, samples + frames * channels);
    };
    outSetVisProc(proc, &seen);
    std::unique_ptr<FakeDecoder> decoder;
    const int id = start(decoder, constantSource(Format{}, 9000, 777));
    ASSERT_TRUE(decoder->waitEndNoticed());
    outSetVisProc(nullptr, nullptr);
    const int callsAtRemoval = seen.calls;
    decoder.reset();
    outCloseStream(id);
    finish();
    std::lock_guard lock(seen.mutex);
    EXPECT_GT(callsAtRemoval, 0);
    EXPECT_EQ(seen.calls, callsAtRemoval);
    EXPECT_EQ(seen.frames, 512);
    EXPECT_EQ(seen.bits, 16);
    EXPECT_EQ(seen.channels, 2);
    // The last call came when the stream went quiet: silence, or its last frames.
    ASSERT_EQ(seen.last.size(), 1024u);
    EXPECT_TRUE(seen.last.back() == 777 || seen.last.back() == 0);
}

}  // namespace
}  // namespace sv::dsp::test

namespace sv::dsp::test {
namespace {

TEST_F(StreamTest, RealTimeWavSinkWritesWhatIsHeard) {
    Output::instance().setSinkOverride("wav:" + wavPath());
    const PcmSource source = sineSource(Format{}, 8820, 440, 0.5);
    std::unique_ptr<FakeDecoder> decoder;
    const int id = start(decoder, source);
    ASSERT_TRUE(decoder->waitEndNoticed());
    decoder.reset();
    outCloseStream(id);
    const Wav wav = finish();
    // Played in real time, whole blocks: the stream's frames exactly, with
    // silence before them (if its first data came late) and after them.
    size_t first = 0;
    while (first < wav.frames() && wav.at(first) == 0 && wav.at(first, 1) == 0) ++first;
    ASSERT_GE(wav.frames(), first + 8820);
    size_t wrong = 0;
    for (size_t f = 0; f < wav.frames() - first; ++f)
        for (int ch = 0; ch < 2; ++ch)
            wrong += wav.at(first + f, ch) != (f < 8820 ? source.value(int64_t(f), ch) : 0);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(wav.frames() % periodFrames(44100), 0u);
}

}  // namespace
}  // namespace sv::dsp::test
