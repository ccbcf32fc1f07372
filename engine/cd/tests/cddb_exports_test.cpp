// The CD database's exports on the C record: what a caller puts in comes back,
// what a caller gets wrong is held within the record, and texts are freed once.
#include <cstring>
#include <filesystem>

#include "engine/cd/tests/cd_database_fixture.h"

namespace sv::engine::cd {
namespace {

using sv::test::readFile;
using sv::test::writeFile;

using CddbExports = CdDatabaseTest;

// Every byte is zeroed, padding included, so whole records can be compared with memcmp as in the
// missing-file test.
cddbInfo emptyInfo() {
    cddbInfo info;
    std::memset(&info, 0, sizeof info);
    return info;
}

// Track 1 gets no title, so its pointer stays null. The strallocex texts belong to the record
// until cddbFreeInfo releases them.
cddbInfo threeTrackInfo() {
    cddbInfo info = emptyInfo();
    info.trackCount = 3;
    const int32_t offsets[] = {150, 18000, 33000};
    std::memcpy(info.trackOffsets, offsets, sizeof offsets);
    info.leadOut = 45000;
    info.discLength = 600;
    info.revision = 2;
    std::strcpy(info.discTitle, "Ärger / Überall");
    std::strcpy(info.mediaIdentity, "2b3c4d5e6f");
    info.extendedDiscText = strallocex("first\nsecond", "test");
    info.trackTitles[0] = strallocex("One", "test");
    info.trackTitles[2] = strallocex("Three", "test");
    info.extendedTrackTexts[1] = strallocex("\\ and\ttab", "test");
    info.playOrderCount = 2;
    info.playOrder[0] = 2;
    info.playOrder[1] = 0;
    return info;
}

TEST_F(CddbExports, WhatIsSetIsGotBackAndFreedOnce) {
    cddbInfo info = threeTrackInfo();
    // −1 means success and 0 means failure. Setting does not take over the caller's texts, which
    // is why the record is freed afterwards.
    ASSERT_EQ(cddbSetInfo(0x1a2b3c03, &info), -1);
    cddbFreeInfo(&info);

    cddbInfo back = emptyInfo();
    ASSERT_EQ(cddbGetInfo(0x1a2b3c03, &back), -1);
    EXPECT_EQ(back.discId, 0x1a2b3c03u);
    EXPECT_EQ(back.trackCount, 3);
    EXPECT_EQ(back.trackOffsets[2], 33000);
    EXPECT_EQ(back.leadOut, 45000);
    EXPECT_EQ(back.discLength, 600);
    // Saving raised the revision from 2 to 3 and replaced submittedVia with the engine's own name.
    EXPECT_EQ(back.revision, 3);
    EXPECT_STREQ(back.submittedVia, "Sonvel_CDDB_Engine 1.0alpha");
    EXPECT_STREQ(back.discTitle, "Ärger / Überall");
    EXPECT_STREQ(back.extendedDiscText, "first\nsecond");
    EXPECT_STREQ(back.trackTitles[0], "One");
    EXPECT_EQ(back.trackTitles[1], nullptr);  // no title: no text
    EXPECT_STREQ(back.trackTitles[2], "Three");
    EXPECT_STREQ(back.extendedTrackTexts[1], "\\ and\ttab");
    EXPECT_EQ(back.playOrderCount, 2);
    EXPECT_EQ(back.playOrder[0], 2);
    EXPECT_STREQ(back.mediaIdentity, "2b3c4d5e6f");
    cddbFreeInfo(&back);
    // Freeing nulls every text pointer, so a second free, or a free of null, does nothing.
    for (char* text : back.trackTitles) EXPECT_EQ(text, nullptr);
    EXPECT_EQ(back.extendedDiscText, nullptr);
    cddbFreeInfo(&back);  // a second free is harmless
    cddbFreeInfo(nullptr);
}

TEST_F(CddbExports, AMissingFileGivesAClearedRecord) {
    cddbInfo info = threeTrackInfo();
    cddbFreeInfo(&info);
    // With no file on disk the call returns 0 and clears every field except the disc id.
    EXPECT_EQ(cddbGetInfo(0x77, &info), 0);
    cddbInfo expected = emptyInfo();
    expected.discId = 0x77;
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
    // A null record gives 0 from both get and set.
    EXPECT_EQ(cddbGetInfo(0x77, nullptr), 0);
    EXPECT_EQ(cddbSetInfo(0x77, nullptr), 0);
}

TEST_F(CddbExports, AFailedSetKeepsTheOldFileAndSaysSo) {
    cddbInfo info = threeTrackInfo();
    ASSERT_EQ(cddbSetInfo(0x1a2b3c03, &info), -1);
    const std::string before = readFile(discRecordPath(0x1a2b3c03));
    std::strcpy(info.discTitle, "Other");
    // With a write fault injected the set reports 0, and the earlier file must stay byte for byte.
    // The −1 below turns the fault off.
    setAtomicWriteFaultForTest(0);
    EXPECT_EQ(cddbSetInfo(0x1a2b3c03, &info), 0);
    setAtomicWriteFaultForTest(-1);
    EXPECT_EQ(readFile(discRecordPath(0x1a2b3c03)), before);
    cddbFreeInfo(&info);
}

// Counts out of range and fixed texts without a terminator stay inside the record.
TEST_F(CddbExports, ACallersRecordIsReadWithinItsFields) {
    cddbInfo info = emptyInfo();
    // Counts out of range are clamped on save: the track count comes back as 256 and the negative
    // play-order count as 0.
    info.trackCount = 100000;
    info.playOrderCount = -5;
    // Fixed texts without a terminator are read only up to their field size less one, which gives
    // 79 'd' and 15 'f' below.
    std::memset(info.submittedVia, 's', sizeof info.submittedVia);
    std::memset(info.discTitle, 'd', sizeof info.discTitle);
    std::memset(info.mediaIdentity, 'f', sizeof info.mediaIdentity);
    // Bytes that are not UTF-8 are read as Windows-1252 and stored as UTF-8.
    info.trackTitles[255] = strallocex("last \xe9t\xe9", "test");  // Windows-1252
    ASSERT_EQ(cddbSetInfo(5, &info), -1);
    cddbFreeInfo(&info);
    ASSERT_EQ(cddbGetInfo(5, &info), -1);
    EXPECT_EQ(info.trackCount, 256);
    EXPECT_EQ(info.playOrderCount, 0);
    EXPECT_EQ(std::string(info.discTitle), std::string(79, 'd'));
    EXPECT_EQ(std::string(info.mediaIdentity), std::string(15, 'f'));
    EXPECT_STREQ(info.trackTitles[255], "last été");
    cddbFreeInfo(&info);
}

TEST_F(CddbExports, QueryImportsTitlesAndCreateNeedsADisc) {
    writeFile(cdPlayerIni(), "[2b3c4d5e6f]\nartist=X\ntitle=Y\n1=Second\n");
    cddbInfo info = threeTrackInfo();
    char* const unchanged = info.trackTitles[0];
    // The query finds the cdplayer.ini section named by the record's media identity. Key "1" is
    // the second track, and track 0, which has no key, keeps its existing pointer.
    EXPECT_EQ(cddbQueryInfo(0, &info), -1);
    EXPECT_STREQ(info.discTitle, "X / Y");
    EXPECT_STREQ(info.trackTitles[1], "Second");
    EXPECT_EQ(info.trackTitles[0], unchanged);
    cddbFreeInfo(&info);
    EXPECT_EQ(cddbQueryInfo(0, nullptr), -1);

    info = threeTrackInfo();
    cddbFreeInfo(&info);
    // No drive 'q' exists, so creation returns 0 and leaves a cleared record.
    EXPECT_EQ(cddbCreateInfo('q', &info), 0);  // no such drive
    EXPECT_EQ(info.trackCount, 0);
    EXPECT_EQ(info.discTitle[0], '\0');
    EXPECT_EQ(cddbCreateInfo('D', nullptr), 0);
}

}  // namespace
}  // namespace sv::engine::cd
