// Fades measured on the output: each of the four modes has the right length
// and shape going in and going out, and a fade-out taken over during a
// fade-in starts from the level reached; gains taken a run at a time are the
// ones taken frame by frame.
#include "svdsp/tests/dsp_test_support.h"

namespace sv::dsp::test {
namespace {

class FadeTest : public WavOutputTest {};

TEST_F(FadeTest, EachModeHasTheRightLengthAndShape) {
    constexpr int32_t kLevel = 16384;
    constexpr int kInMs = 100, kOutMs = 60;
    const Format format{44100, 1, 16};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        SetUp();
        setFormat(format);
        const int64_t inLength = fadeFrames(kInMs, format.rate);
        const int64_t outLength = fadeFrames(kOutMs, format.rate);
        const bool exponential = mode == 1 || mode == 3;
        std::unique_ptr<FakeDecoder> decoder;
        const int id = start(decoder, constantSource(format, -1, kLevel), kInMs, mode);
        decoder->holdAfter(3 * inLength);
        ASSERT_TRUE(decoder->waitHeld());
        outFadeOut(id, kOutMs, mode);
        decoder->release();
        ASSERT_TRUE(decoder->waitEndNoticed());
        decoder.reset();
        outCloseStream(id);
        const Wav wav = finish();
        ASSERT_GT(wav.frames(), static_cast<size_t>(inLength + outLength));

        size_t off = 0;
        if (mode < 2) {
            for (int64_t i = 0; i < inLength; ++i)
                off +=
                    std::abs(wav.at(i) - kLevel * fadeShape(exponential, double(i) / inLength)) > 1;
            EXPECT_EQ(wav.at(inLength), kLevel);
        } else {
            EXPECT_EQ(wav.at(0), kLevel);  // no fade-in
        }
        // The fade-out: its first frame is still at full level, and the output
        // ends exactly `outLength` frames later.
        size_t start = static_cast<size_t>(inLength);
        while (start < wav.frames() && wav.at(start) == kLevel) ++start;
        --start;
        EXPECT_EQ(wav.frames() - start, static_cast<size_t>(outLength));
        for (int64_t i = 0; start + i < wav.frames(); ++i)
            off += std::abs(wav.at(start + i) -
                            kLevel * fadeShape(exponential, 1 - double(i) / outLength)) > 1;
        EXPECT_EQ(off, 0u);
    }
}

TEST(EnvelopeTest, FadeOutDuringFadeInStartsFromTheLevelReached) {
    Envelope envelope;
    envelope.fadeIn(100, 0);
    for (int i = 0; i < 40; ++i) envelope.next();
    envelope.fadeOut(10, 1);
    EXPECT_DOUBLE_EQ(envelope.next(), 0.4);
    double previous = 0.4;
    int frames = 1;
    while (!envelope.finished()) {
        const double gain = envelope.next();
        EXPECT_LT(gain, previous);
        previous = gain;
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(envelope.next(), 0.0);
    // Modes 2 and 3 start at full level; a length of 0 means at once.
    envelope.fadeIn(100, 3);
    EXPECT_EQ(envelope.next(), 1.0);
    envelope.fadeOut(0, 0);
    EXPECT_TRUE(envelope.finished());
}

TEST(EnvelopeTest, GainsInRunsAreTheGainsFrameByFrame) {
    struct Case {
        int mode;
        bool fadeOut;
        size_t run;
    };
    const std::vector<Case> cases = {
        {0, false, 7}, {1, false, 256}, {0, true, 1}, {1, true, 7}, {3, true, 256},
    };
    for (const Case& c : cases) {
        Envelope byFrame, byRun;
        for (Envelope* e : {&byFrame, &byRun}) {
            e->fadeIn(300, c.mode);
            if (c.fadeOut) {
                for (int i = 0; i < 50; ++i) e->next();
                e->fadeOut(500, c.mode);
            }
        }
        std::vector<double> expected;
        while (!byFrame.finished() && expected.size() < 1000) expected.push_back(byFrame.next());
        std::vector<double> got, run(c.run);
        while (got.size() < expected.size()) {
            const size_t n = byRun.next(run);
            if (n == 0) break;
            got.insert(got.end(), run.begin(), run.begin() + static_cast<ptrdiff_t>(n));
        }
        got.resize(std::min(got.size(), expected.size()));
        EXPECT_EQ(got, expected) << "mode " << c.mode << ", run " << c.run;
        EXPECT_EQ(byRun.finished(), byFrame.finished()) << "mode " << c.mode;
    }
}

}  // namespace
}  // namespace sv::dsp::test
