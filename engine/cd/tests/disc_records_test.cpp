// The CD database's files on disk, the titles imported from "cdplayer.ini" and
// new records made from a table of contents.
#include <sys/stat.h>

#include <filesystem>

#include "engine/cd/tests/cd_database_fixture.h"

namespace sv::engine::cd {
namespace {

namespace fs = std::filesystem;
using sv::test::readFile;
using sv::test::writeFile;

using DiscRecords = CdDatabaseTest;

TEST_F(DiscRecords, SavedRecordsReadBackWithTheNextRevision) {
    // The directory does not exist yet. Writing creates it along with its parents.
    setConfigString("cddbDir", dir.file("not/yet/there").c_str());  // made with its parents
    DiscRecord record = threeTracks();
    ASSERT_TRUE(writeDiscRecord(record));
    // The file name is the disc id as eight lower-case hex digits followed by ".cdb".
    EXPECT_TRUE(fs::is_regular_file(dir.file("not/yet/there/1a2b3c03.cdb")));
    std::optional<DiscRecord> back = readDiscRecord(record.discId);
    ASSERT_TRUE(back);
    // Saving raised the revision to 1, and every other field reads back unchanged.
    record.revision = 1;
    EXPECT_EQ(*back, record);
    EXPECT_FALSE(readDiscRecord(0x12345678));
    // A directory where the file should be counts as no record.
    fs::create_directories(dir.file("not/yet/there/00000042.cdb"));  // not a file
    EXPECT_FALSE(readDiscRecord(0x42));
}

TEST_F(DiscRecords, AFailedSaveKeepsTheOldFile) {
    DiscRecord record = threeTracks();
    ASSERT_TRUE(writeDiscRecord(record));
    const std::string file = discRecordPath(record.discId);
    const std::string before = readFile(file);
    record.discTitle = "Changed / Title";
    record.extendedDiscText = std::string(5000, 'z');
    // With the injected fault the save fails. The old file must be unchanged and, per the loop
    // below, no temporary file may be left beside it.
    setAtomicWriteFaultForTest(100);
    EXPECT_FALSE(writeDiscRecord(record));
    setAtomicWriteFaultForTest(-1);
    EXPECT_EQ(readFile(file), before);
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        EXPECT_EQ(entry.path().filename(), "1a2b3c03.cdb") << "left behind: " << entry.path();
}

TEST_F(DiscRecords, AReadOnlyFileIsReplacedAndLeftWritable) {
    DiscRecord record = threeTracks();
    ASSERT_TRUE(writeDiscRecord(record));
    const std::string file = discRecordPath(record.discId);
    // Write permission is removed, yet saving must still replace the file and restore the owner's
    // write bit.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    record.discTitle = "New";
    ASSERT_TRUE(writeDiscRecord(record));
    EXPECT_EQ(readDiscRecord(record.discId)->discTitle, "New");
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DiscRecords, TitlesComeFromCdPlayerIni) {
    // The first section uses CRLF line ends and the rest use LF, and both must parse.
    writeFile(cdPlayerIni(),
              "[2b3c4d5e6f]\r\nartist=X\r\ntitle=Y\r\nnumtracks=3\r\n0=First\r\n2=Third\r\n"
              "[1]\nartist=Only Artist\n"
              "[2]\ntitle=Only Title\n"
              "[3]\nartist=\ntitle=Empty Artist\n"
              "[4]\n0=nothing for the disc\n"
              "[5]\nartist=" +
                  std::string(60, 'a') + "\ntitle=" + std::string(60, 't') +
                  "\n"
                  "[6]\nartist=Caf\xe9 Ol\xe9\n0=S\xf3lo\n");
    struct Case {
        std::string identity;
        std::string discTitle;
        std::vector<std::string> trackTitles;
    };
    // 60 'a', then " / ", then 16 't' makes 79 characters, so the joined title is cut to that
    // length.
    const std::string longTitle = std::string(60, 'a') + " / " + std::string(16, 't');
    // Artist and title join with " / ", and either one alone stands by itself, with an empty
    // artist counting as absent. Numbered keys from 0 replace track titles. Without artist or
    // title the disc title stays. Section 6's bytes become UTF-8. "none" and "" match no section.
    for (const Case& c : {Case{"2b3c4d5e6f", "X / Y", {"First", "keep", "Third"}},
                          Case{"1", "Only Artist", {"keep", "keep", "keep"}},
                          Case{"2", "Only Title", {"keep", "keep", "keep"}},
                          Case{"3", "Empty Artist", {"keep", "keep", "keep"}},
                          Case{"4", "old", {"nothing for the disc", "keep", "keep"}},
                          Case{"5", longTitle, {"keep", "keep", "keep"}},
                          Case{"6", "Café Olé", {"Sólo", "keep", "keep"}},
                          Case{"none", "old", {"keep", "keep", "keep"}},
                          Case{"", "old", {"keep", "keep", "keep"}}}) {
        DiscRecord record = threeTracks();
        record.mediaIdentity = c.identity;
        record.discTitle = "old";
        record.trackTitles = {"keep", "keep", "keep"};
        importTitles(record);
        EXPECT_EQ(record.discTitle, c.discTitle) << c.identity;
        EXPECT_EQ(record.trackTitles, c.trackTitles) << c.identity;
    }
    // The file's place is a setting; a missing file adds nothing.
    fs::rename(cdPlayerIni(), dir.file("elsewhere.ini"));
    DiscRecord record = threeTracks();
    importTitles(record);
    EXPECT_EQ(record.discTitle, "A / B");
    // Once the setting names the moved file, the record's identity matches its first section.
    setConfigString("cdPlayerIni", dir.file("elsewhere.ini").c_str());
    importTitles(record);
    EXPECT_EQ(record.discTitle, "X / Y");
}

TEST_F(DiscRecords, NewRecordsFromATableOfContents) {
    // Two tracks at 0:02:00 and 3:00:00, the lead-out at 5:00:00.
    TableOfContents toc;
    toc.trackStarts = {150, 13500};
    toc.audioTracks = {true, true};
    toc.leadOut = 22500;
    const DiscRecord record = recordFromTableOfContents(toc);
    EXPECT_EQ(record.discId, 0x0B012A02u);
    EXPECT_EQ(record.trackCount, 2);
    EXPECT_EQ(record.trackOffsets, toc.trackStarts);
    // The lead-out stays 22500 as the table gives it.
    EXPECT_EQ(record.leadOut, 22500);  // the table's own, not one frame more
    // 22500 / 75 gives 300 seconds.
    EXPECT_EQ(record.discLengthSeconds, 300);
    EXPECT_EQ(record.revision, 0);
    EXPECT_EQ(record.submittedVia, "Sonvel_CDDB_Engine 1.0alpha");
    EXPECT_EQ(record.mediaIdentity, mediaIdentity(toc));
    // Each track gets one empty title.
    EXPECT_EQ(record.trackTitles, (std::vector<std::string>{"", ""}));
    // Track 1 runs from 13500 to 22500: 9000 frames / 75 = 120 s = 120000 ms.
    EXPECT_EQ(record.trackLengthMs(1), 120000);
    // A drive that holds no readable disc gives no record at all.
    EXPECT_FALSE(createDiscRecord('Q'));
}

}  // namespace
}  // namespace sv::engine::cd
