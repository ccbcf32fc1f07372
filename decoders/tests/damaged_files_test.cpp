// Damaged input on both decoder libraries: truncated files, garbage after a
// valid start, garbage in the middle, zero-length files, pure noise. Every
// one is refused or decodes to a clean end within a bounded number of
// reads, each read keeping the rules (never 0 frames with result 0). And
// read requests the decoders cannot serve are refused with a result.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "decoders/tests/fixtures.h"
#include "decoders/tests/harness.h"
#include "platform/export.h"
#include "tests/support/temp_dir.h"

// libsndfile leaks libvorbis's stream information when it gives up on a
// damaged Ogg Vorbis header (sf_open alone shows it): the leak checker of
// sanitizer builds is told that this one is theirs.
extern "C" SV_EXPORT const char* __lsan_default_suppressions() {
    return "leak:libvorbis.so\n";
}

namespace {

using sv::test::DecoderLibrary;

constexpr double kSeconds = 1.0;

class DamagedFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<sv::test::TempDir>();
        sv::test::writeWav(path("good.wav"), sv::test::tone(44100, 2, 16, kSeconds));
        if (sv::test::hasTool("lame"))
            sv::test::runTool({"lame", "--quiet", "-b", "128", path("good.wav"), path("good.mp3")});
        if (sv::test::hasTool("flac"))
            sv::test::runTool({"flac", "-s", "-f", path("good.wav"), "-o", path("good.flac")});
        if (sv::test::hasTool("oggenc"))
            sv::test::runTool({"oggenc", "-Q", path("good.wav"), "-o", path("good.ogg")});
    }
    static void TearDownTestSuite() { dir.reset(); }

    static std::string path(const std::string& name) { return dir->file(name); }

    // The damaged variants of one good file, by name.
    static std::vector<std::pair<std::string, std::string>> variants(const std::string& good) {
        std::mt19937 random(7);
        const auto noise = [&](size_t size) {
            std::string bytes(size, '\0');
            for (char& byte : bytes) byte = char(random());
            return bytes;
        };
        const size_t size = good.size();
        std::string middle = good;
        middle.replace(size / 3, size / 3, noise(size / 3));
        return {
            {"half", good.substr(0, size / 2)},
            {"start", good.substr(0, 100)},
            {"garbage after the start", good.substr(0, size / 8) + noise(size - size / 8)},
            {"garbage in the middle", middle},
            {"zero-length", ""},
            {"noise", noise(size)},
        };
    }

    static inline std::unique_ptr<sv::test::TempDir> dir;
};

TEST_F(DamagedFiles, AreRefusedOrEndCleanly) {
    const sv::test::Format format{44100, 2, 16};
    const size_t wholeFrames = size_t(kSeconds * 44100);
    for (const char* name : {"good.mp3", "good.flac", "good.ogg", "good.wav"}) {
        if (!std::filesystem::exists(path(name))) continue;  // its encoder is missing
        const std::string good = sv::test::readFile(path(name));
        for (const auto& [kind, bytes] : variants(good)) {
            const std::string file = path(std::string("damaged_") + name);
            sv::test::writeFile(file, bytes);
            for (const DecoderLibrary* decoder :
                 {&sv::test::mpg123Decoder(), &sv::test::sndfileDecoder()})
                for (bool preferFloat : {true, false}) {
                    SCOPED_TRACE(
                        std::string(name) + ", " + kind +
                        (decoder == &sv::test::mpg123Decoder() ? ", mpg123" : ", sndfile") +
                        (preferFloat ? ", float" : ", integer"));
                    checkFileRec record;
                    const int32_t answer = decoder->check(file, 0x3CD, record);
                    EXPECT_TRUE(answer == SV_OK || answer == SV_NOT_MINE);
                    const auto opened = decoder->open(file, 48000, preferFloat);
                    if (!opened) continue;
                    // Frames at 48 kHz for the whole good file, 4096 a call, and room to spare.
                    const size_t calls = wholeFrames * 48000 / 44100 / 4096 + 50;
                    const auto decoded = decoder->readToEnd(opened->handle, format, calls, 4096);
                    EXPECT_TRUE(decoded.endedCleanly);
                    // After the end, reads keep answering "end" with no frames.
                    std::vector<uint8_t> buffer;
                    int32_t delivered = -1;
                    bool rulesKept = true;
                    EXPECT_NE(
                        decoder->read(opened->handle, buffer, 100, format, delivered, rulesKept),
                        0);
                    EXPECT_EQ(delivered, 0);
                    EXPECT_TRUE(rulesKept);
                    decoder->close(opened->handle);
                }
        }
    }
}

TEST_F(DamagedFiles, UnservableReadRequestsAreRefused) {
    for (const DecoderLibrary* decoder :
         {&sv::test::mpg123Decoder(), &sv::test::sndfileDecoder()}) {
        const std::string file =
            path(decoder == &sv::test::mpg123Decoder() ? "good.mp3" : "good.wav");
        if (!std::filesystem::exists(file)) continue;
        const auto opened = decoder->open(file, 44100);
        ASSERT_TRUE(opened);
        struct Case {
            sv::test::Format format;
            int32_t frames;
        };
        for (const Case& c : std::vector<Case>{{{44100, 2, 12}, 100},
                                               {{44100, 0, 16}, 100},
                                               {{44100, 64, 16}, 100},
                                               {{0, 2, 16}, 100},
                                               {{44100, 2, 16}, 0},
                                               {{44100, 2, 16}, -5}}) {
            std::vector<uint8_t> buffer;
            int32_t delivered = -1;
            bool rulesKept = true;
            EXPECT_NE(
                decoder->read(opened->handle, buffer, c.frames, c.format, delivered, rulesKept), 0);
            EXPECT_EQ(delivered, 0);
        }
        decoder->close(opened->handle);
        // A servable request still works after the refusals.
        const auto again = decoder->decodeFile(file, {44100, 2, 16});
        EXPECT_TRUE(again.endedCleanly);
        EXPECT_GT(again.pcm.frames(), 44100u / 2);
    }
}

}  // namespace
