// CD path decoding through the exports: every kind, the exact prefix, ids in
// either case, track numbers from the digits of a name, and the drive forms,
// which need a drive of the table holding an audio disc.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "platform/drive_table.h"

namespace {

struct Case {
    const char* name;
    int32_t ok;  // checkCDA's answer
    int32_t kind;
    char drive;
    uint32_t discId;
    int32_t track;
};

class CdPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        sv::setCdDrives({{'D', "/dev/sr0", "7f3e21", 0x0b012a02, true},
                         {'E', "/dev/sr1", "", 0, false},
                         {'F', "/tmp/data.cue", "11", 0x11, false}});
    }
    void TearDown() override { sv::setCdDrives({}); }
};

TEST_F(CdPaths, EveryKindAndWhatIsNoCdPath) {
    const Case cases[] = {
        {"CD:\\*.m3u", -1, 1, 0, 0, 0},
        {"CD:\\1a2b3c4d.m3u", -1, 2, 0, 0x1A2B3C4D, 0},
        {"CD:\\1A2B3C4D\\track07.cda", -1, 3, 0, 0x1A2B3C4D, 6},
        {"CD:\\1a2b3c4d\\Track 12 (live).CDA", -1, 3, 0, 0x1A2B3C4D, 11},
        {"CD:\\1a2b3c4d\\track256.cda", -1, 3, 0, 0x1A2B3C4D, 255},
        {"CD:\\xyz.m3u", -1, 2, 0, 0, 0},                // an id that is no number reads as 0
        {"cd:\\x.m3u", 0, 0, 0, 0, 0},                   // the prefix is exact
        {"CD:\\1a2b3c4d\\track00.cda", 0, 0, 0, 0, 0},   // tracks count from 1
        {"CD:\\1a2b3c4d\\track257.cda", 0, 0, 0, 0, 0},  // a disc has at most 256
        {"CD:\\1a2b3c4d\\notes.txt", 0, 0, 0, 0, 0},     // no digit: no track
        {"CD:\\1a2b3c4d\\track99999999999999999999.cda", 0, 0, 0, 0, 0},
        {"D:", -1, 4, 'D', 0, 0},
        {"d:\\", -1, 4, 'D', 0, 0},
        {"D:\\track05.cda", -1, 5, 'D', 0, 4},
        {"D:\\TRACK05.CDA", -1, 5, 'D', 0, 4},
        {"D:\\track05.wav", 0, 0, 0, 0, 0},
        {"D:\\track.cda", 0, 0, 0, 0, 0},
        {"E:\\track01.cda", 0, 0, 0, 0, 0},  // no disc in E
        {"F:\\track01.cda", 0, 0, 0, 0, 0},  // F holds no audio disc
        {"G:\\track01.cda", 0, 0, 0, 0, 0},  // no drive G
        {"/music/track01.cda", 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t kind = -7, track = -7;
        char drive = '?';
        uint32_t discId = 7;
        EXPECT_EQ(checkCDA(c.name, &kind, &drive, &discId, &track), c.ok) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(drive, c.drive) << c.name;
        EXPECT_EQ(discId, c.discId) << c.name;
        EXPECT_EQ(track, c.track) << c.name;
    }
    EXPECT_EQ(checkCDA(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(CdPaths, DecodingFillsInTheDiscIdOfTheDrivesDisc) {
    int32_t kind = 0, track = 0;
    char drive = 0;
    uint32_t discId = 0;
    ASSERT_EQ(decodeCDA("d:\\track02.cda", &kind, &drive, &discId, &track), -1);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(drive, 'D');
    EXPECT_EQ(discId, 0x0b012a02u);
    EXPECT_EQ(track, 1);
    ASSERT_EQ(decodeCDA("CD:\\0000abcd.m3u", &kind, &drive, &discId, &track), -1);
    EXPECT_EQ(discId, 0xabcdu);
}

}  // namespace
