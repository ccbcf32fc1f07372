// The entry-point bodies both decoder libraries share: what a decoder throws
// is reported on the debug output and answered as the entry point's failure,
// never as "not mine" and never as data.
#include <gtest/gtest.h>

#include <stdexcept>

#include "decoders/common/decoder_entries.h"
#include "tests/support/debug_capture.h"

namespace {

using namespace sv::decoders;

// Length and seekability answer normally, but every read and seek throws, so only the entry
// points' handling of the throws is tested.
class ThrowingDecoder final : public Decoder {
  public:
    int32_t lengthMs() const override { return 1000; }
    bool seekable() const override { return true; }
    size_t read(std::byte*, size_t, const OutputFormat&) override {
        throw std::runtime_error("corrupt frame");
    }
    void seek(int32_t) override { throw std::out_of_range("past the end"); }
};

TEST(DecoderEntries, AThrowingCheckIsReportedAndFailsTheCheck) {
    sv::test::DebugCapture capture;
    checkFileRec file{};
    file.fileName = "/music/a.mp3";
    // checkEntry runs the given body on the record. When the body throws, the answer must be
    // neither SV_NOT_MINE nor SV_OK.
    const int32_t answer =
        checkEntry(&file, [](checkFileRec&) -> int32_t { throw std::runtime_error("bad header"); });
    EXPECT_NE(answer, SV_NOT_MINE);
    EXPECT_NE(answer, SV_OK);
    // Each report names the entry point, the exception's type and, in brackets, its message.
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"inCheckFile: std::runtime_error [bad header]"});
}

TEST(DecoderEntries, ThrowingOpenReadAndSeekAreReportedAndFail) {
    sv::test::DebugCapture capture;
    // The only pointer field starts non-null, so the check after the failed open shows that
    // openEntry clears it.
    decOpenRec open{"/music/a.mp3", 0, reinterpret_cast<void*>(1), 0, 44100};
    EXPECT_EQ(
        openEntry(&open,
                  [](const char*, bool) -> std::unique_ptr<Decoder> { throw std::bad_alloc(); }),
        SV_CANNOT_OPEN);
    EXPECT_EQ(open.handle, nullptr);

    ThrowingDecoder decoder;
    int16_t buffer[64];
    // 32 frames of 16-bit stereo fill the 64 int16_t samples of the buffer exactly.
    decReadRec read{&decoder, buffer, SV_DEC_READ_UNIT, 32, 44100, 2, 16};
    EXPECT_EQ(readEntry(&read), kBadRequest);
    // After a throw, no frames are reported, whatever the record held before.
    EXPECT_EQ(read.frames, 0);
    decSeekRec seek{&decoder, 500};
    EXPECT_EQ(seekEntry(&seek), kBadRequest);

    // The reports come in call order, one line for each entry that threw.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "decOpen: std::bad_alloc [std::bad_alloc]",
                                   "decRead: std::runtime_error [corrupt frame]",
                                   "decSeek: std::out_of_range [past the end]",
                               }));
}

}  // namespace
