// Gapless joins (outStartAfter) through the fast WAV sink: a waiting stream
// is mixed from the frame after its predecessor's last, wherever in a period
// that falls; it stays silent when the predecessor stops any other way, and
// starts at once when there is nothing (left) to wait for.
#include "svdsp/tests/dsp_test_support.h"

namespace sv::dsp::test {
namespace {

class JoinTest : public WavOutputTest {
  protected:
    // A ramp that never repeats within a file nor takes 0, positive for even
    // streams and negative for odd ones, so that a lost, added or repeated
    // frame shows at the join.
    static PcmSource ramp(int64_t frames, int index) {
        const int32_t sign = index % 2 ? -1 : 1;
        return {Format{}, frames, [sign, index](int64_t frame, int channel) {
                    return sign *
                           static_cast<int32_t>(1 + index * 1000 + (frame * 2 + channel) % 30000);
                }};
    }

    // A new stream with its decoder thread, cleared as the engine leaves it.
    int newStream(std::unique_ptr<FakeDecoder>& decoder, PcmSource source,
                  outStreamRec** record = nullptr) {
        outStreamRec* made = nullptr;
        const int id = outNewStream(&made);
        EXPECT_GE(id, 0);
        if (id < 0) return id;
        decoder = std::make_unique<FakeDecoder>(made, std::move(source));
        outClear(id);
        if (record) *record = made;
        return id;
    }

    static bool waitProduced(FakeDecoder& decoder, int64_t frames) {
        const auto deadline = Clock::now() + kPatience;
        while (decoder.produced() < frames && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return decoder.produced() >= frames;
    }
};

TEST_F(JoinTest, EachStreamFollowsTheLastFrameOfThePreviousOne) {
    // Lengths in frames; each stream waits for the one before it. The period
    // is 1024 frames: ends inside a period, on its boundary, and three
    // streams within one period.
    const std::vector<std::vector<int64_t>> cases = {
        {66161, 30000}, {3 * 1024, 5000}, {500, 300, 1000}, {66161, 0, 4000}};
    for (const auto& lengths : cases) {
        SCOPED_TRACE(testing::Message() << lengths[0] << " frames first");
        SetUp();
        std::vector<std::unique_ptr<FakeDecoder>> decoders(lengths.size());
        std::vector<outStreamRec*> records(lengths.size());
        std::vector<int> ids;
        Output::instance().holdMixing(true);
        for (size_t i = 0; i < lengths.size(); ++i) {
            ids.push_back(
                newStream(decoders[i], ramp(lengths[i], static_cast<int>(i)), &records[i]));
            ASSERT_GE(ids.back(), 0);
            if (i == 0)
                outFadeIn(ids[0], 0, 0);
            else
                outStartAfter(ids[i], ids[i - 1]);
        }
        Output::instance().holdMixing(false);
        for (auto& decoder : decoders) ASSERT_TRUE(decoder->waitEndNoticed());
        for (size_t i = 0; i < lengths.size(); ++i)
            EXPECT_EQ(loadShared(records[i]->framesPlayed), lengths[i]) << "stream " << i;
        decoders.clear();
        for (int id : ids) outCloseStream(id);

        const Wav wav = finish();
        std::vector<int32_t> joined;
        for (size_t i = 0; i < lengths.size(); ++i) {
            const PcmSource source = ramp(lengths[i], static_cast<int>(i));
            for (int64_t f = 0; f < lengths[i]; ++f)
                for (int c = 0; c < 2; ++c) joined.push_back(source.value(f, c));
        }
        ASSERT_EQ(wav.samples.size(), joined.size());
        const auto [played, expected] =
            std::mismatch(wav.samples.begin(), wav.samples.end(), joined.begin());
        EXPECT_EQ(played, wav.samples.end())
            << "first difference at frame " << (played - wav.samples.begin()) / 2;
    }
}

TEST_F(JoinTest, APreviousStreamStoppedBeforeItsEndLeavesTheFollowerSilent) {
    enum class Stop { FadeOut, FadeOutAtOnce, Clear, Close };
    for (const Stop stop : {Stop::FadeOut, Stop::FadeOutAtOnce, Stop::Clear, Stop::Close}) {
        SCOPED_TRACE(static_cast<int>(stop));
        SetUp();
        const Format format;
        std::unique_ptr<FakeDecoder> first, second;
        const int firstId = newStream(first, constantSource(format, 20000, 1000));
        first->holdAfter(10000);
        outFadeIn(firstId, 0, 0);
        outStreamRec* record = nullptr;
        const int secondId = newStream(second, constantSource(format, 5000, -2000), &record);
        outStartAfter(secondId, firstId);
        ASSERT_TRUE(first->waitHeld());
        // The follower decodes ahead while it waits.
        ASSERT_TRUE(waitProduced(*second, 5000));

        switch (stop) {
            case Stop::FadeOut:
            case Stop::FadeOutAtOnce:
                outFadeOut(firstId, stop == Stop::FadeOut ? 100 : 0, 0);
                first->release();
                ASSERT_TRUE(first->waitEndNoticed());
                break;
            case Stop::Clear:  // it plays on with new data to the end of that
                outClear(firstId);
                first->release();
                ASSERT_TRUE(first->waitEndNoticed());
                break;
            case Stop::Close:
                first.reset();
                outCloseStream(firstId);
                break;
        }
        // Had it been joined, it would have been in the period the first ended in.
        EXPECT_EQ(loadShared(record->framesPlayed), 0);
        EXPECT_EQ(loadShared(record->playedOut), 0);

        // Its own fade-in ends the waiting: it plays what it holds, in full.
        outFadeIn(secondId, 0, 0);
        ASSERT_TRUE(second->waitEndNoticed());
        EXPECT_EQ(loadShared(record->framesPlayed), 5000);
        first.reset();
        second.reset();
        if (stop != Stop::Close) outCloseStream(firstId);
        outCloseStream(secondId);
        const Wav wav = finish();
        ASSERT_GE(wav.frames(), 5000u);
        const size_t secondFrom = wav.frames() - 5000;
        size_t misplaced = 0;
        for (size_t f = 0; f < wav.frames(); ++f)
            misplaced += (wav.at(f) == -2000) != (f >= secondFrom);
        EXPECT_EQ(misplaced, 0u);
    }
}

TEST_F(JoinTest, WithNothingLeftToWaitForTheStreamStartsAtOnce) {
    enum class Previous { PlayedOut, Invalid, Unused, Itself };
    for (const Previous kind :
         {Previous::PlayedOut, Previous::Invalid, Previous::Unused, Previous::Itself}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SetUp();
        const Format format;
        std::unique_ptr<FakeDecoder> first, second;
        int previous = -1;
        if (kind == Previous::PlayedOut) {
            previous = newStream(first, constantSource(format, 3000, 1000));
            outFadeIn(previous, 0, 0);
            ASSERT_TRUE(first->waitEndNoticed());  // the join comes too late
        }
        outStreamRec* record = nullptr;
        const int id = newStream(second, constantSource(format, 5000, -2000), &record);
        if (kind == Previous::Unused) previous = kMaxStreams - 1;
        if (kind == Previous::Itself) previous = id;
        outStartAfter(id, previous);
        ASSERT_TRUE(second->waitEndNoticed());
        EXPECT_EQ(loadShared(record->framesPlayed), 5000);
        first.reset();
        second.reset();
        if (kind == Previous::PlayedOut) outCloseStream(previous);
        outCloseStream(id);
        const Wav wav = finish();
        const size_t before = kind == Previous::PlayedOut ? 3000 : 0;
        ASSERT_EQ(wav.frames(), before + 5000);
        for (size_t f = 0; f < wav.frames(); ++f)
            ASSERT_EQ(wav.at(f, 1), f < before ? 1000 : -2000) << "frame " << f;
    }
}

}  // namespace
}  // namespace sv::dsp::test
