// Descriptions from the description files of a folder, and the quick
// description of a name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_root.h"

namespace {

using sv::engine::descriptionFromFiles;
using sv::test::TempDir;
using sv::test::writeFile;

// One description file to put in the test folder: its name and its exact bytes, written as they
// are, so a case chooses its own line endings and whether a final line break exists.
struct ListFile {
    std::string name, bytes;
};

// One table row: a label shown when the check fails, the files written into a fresh folder, the
// described file's name in that folder, and the expected description, "" when no line names it.
struct Case {
    const char* what;
    std::vector<ListFile> files;
    std::string song;  // the file described, in the folder
    std::string description;
};

std::string lineOf(size_t bytes, char fill) {
    return std::string(bytes, fill);
}

// The file-order rows fix the search order as descript.ion, files.bbs, 0index, 00index: with all
// four present "A" wins, and when descript.ion has no matching line files.bbs gives "B" before
// 0index's "C".
TEST(DescriptionFiles, LinesOfTheFiles) {
    // 100 KiB of 'd': the expected result is its first 255 bytes, so the description is cut rather
    // than the line dropped.
    const std::string longDescription = lineOf(100 * 1024, 'd');
    const std::vector<Case> cases = {
        {"plain", {{"descript.ion", "song.mp3 Great song\n"}}, "song.mp3", "Great song"},
        {"name in any case", {{"descript.ion", "SONG.MP3 Great song\n"}}, "song.mp3", "Great song"},
        {"non-ASCII name in any case",
         {{"descript.ion",
           "\xC3\x84"
           "b.mp3 Umlaut\n"}},
         "\xC3\xA4"
         "b.mp3",
         "Umlaut"},
        {"quoted with blanks",
         {{"descript.ion", "\"my song.mp3\"   Quoted one  \n"}},
         "my song.mp3",
         "Quoted one"},
        {"unterminated quote is skipped",
         {{"descript.ion", "\"my song.mp3 Broken\nmy Fallback\n\"my song.mp3\" Found\n"}},
         "my song.mp3",
         "Found"},
        {"a line without a space names nothing",
         {{"descript.ion", "song.mp3\nsong.mp3 Second\n"}},
         "song.mp3",
         "Second"},
        {"CRLF and trimming",
         {{"descript.ion", "  other.mp3 x\r\n\r\n  song.mp3 \tTabbed\t\r\n"}},
         "song.mp3",
         "Tabbed"},
        {"control characters become spaces",
         {{"descript.ion", "song.mp3\x01One\x02two\n"}},
         "song.mp3",
         "One two"},
        {"first matching line wins",
         {{"descript.ion", "song.mp3 One\nsong.mp3 Two\n"}},
         "song.mp3",
         "One"},
        {"UTF-8 line",
         {{"descript.ion", "song.mp3 Caf\xC3\xA9 \xE2\x98\x83\n"}},
         "song.mp3",
         "Caf\xC3\xA9 \xE2\x98\x83"},
        {"Windows-1252 line",
         {{"descript.ion", "song.mp3 Caf\xE9 \x80 5\n"}},
         "song.mp3",
         "Caf\xC3\xA9 \xE2\x82\xAC 5"},
        {"byte-order mark",
         {{"descript.ion", "\xEF\xBB\xBFsong.mp3 Marked\n"}},
         "song.mp3",
         "Marked"},
        {"no final line break", {{"descript.ion", "song.mp3 Last"}}, "song.mp3", "Last"},
        {"a 100 KB line before",
         {{"descript.ion", lineOf(100 * 1024, 'x') + "\nsong.mp3 After\n"}},
         "song.mp3",
         "After"},
        {"a 100 KB description is cut",
         {{"descript.ion", "song.mp3 " + longDescription + "\n"}},
         "song.mp3",
         longDescription.substr(0, 255)},
        {"a name with a folder", {{"descript.ion", ".\\song.mp3 Here\n"}}, "song.mp3", "Here"},
        {"a name in another folder", {{"descript.ion", "sub\\song.mp3 There\n"}}, "song.mp3", ""},
        {"file order",
         {{"00index", "song.mp3 D\n"},
          {"0index", "song.mp3 C\n"},
          {"files.bbs", "song.mp3 B\n"},
          {"descript.ion", "song.mp3 A\n"}},
         "song.mp3",
         "A"},
        {"next file when the first has no line",
         {{"descript.ion", "other.mp3 A\n"},
          {"files.bbs", "song.mp3 B\n"},
          {"0index", "song.mp3 C\n"}},
         "song.mp3",
         "B"},
        {"last file", {{"00index", "song.mp3 D\n"}}, "song.mp3", "D"},
        {"other names", {{"descript.ion", "other.mp3 A\n"}}, "song.mp3", ""},
        {"no files", {}, "song.mp3", ""},
    };
    // Each case gets its own TempDir, so no description file from one case is still there for the
    // next.
    for (const Case& c : cases) {
        TempDir dir;
        for (const ListFile& file : c.files) writeFile(dir.file(file.name), file.bytes);
        EXPECT_EQ(descriptionFromFiles(dir.file(c.song)), c.description) << c.what;
    }
}

// Each snowman is 3 bytes: "x" plus 84 snowmen is 253 bytes, and an 85th would end at byte 256,
// past the 255 kept, so the cut falls before it rather than inside it.
TEST(DescriptionFiles, DescriptionIsCutOnACharacterBoundary) {
    TempDir dir;
    std::string snowmen;
    for (int i = 0; i < 100; ++i) snowmen += "\xE2\x98\x83";
    writeFile(dir.file("descript.ion"), "song.mp3 x" + snowmen + "\n");
    EXPECT_EQ(descriptionFromFiles(dir.file("song.mp3")), "x" + snowmen.substr(0, 252));
}

// A folder named descript.ion is passed over for files.bbs; a URL, a .cda track and a name with no
// file part give no description at all.
TEST(DescriptionFiles, FoldersAndOtherFormsAreSkipped) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("descript.ion"));
    writeFile(dir.file("files.bbs"), "song.mp3 From files.bbs\n");
    EXPECT_EQ(descriptionFromFiles(dir.file("song.mp3")), "From files.bbs");
    EXPECT_EQ(descriptionFromFiles("http://host/song.mp3"), "");
    EXPECT_EQ(descriptionFromFiles("D:\\track01.cda"), "");
    EXPECT_EQ(descriptionFromFiles(dir.file("")), "");
}

TEST(DescriptionFiles, AFileThatCannotBeReadIsSkipped) {
    namespace fs = std::filesystem;
    TempDir dir;
    writeFile(dir.file("descript.ion"), "song.mp3 Unreadable\n");
    writeFile(dir.file("files.bbs"), "song.mp3 Readable\n");
    // The folder and files.bbs stay readable for other users so the check still works once root's
    // rights are given up; descript.ion gets no permissions at all.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.file("descript.ion"), fs::perms::none);
    fs::permissions(dir.file("files.bbs"), fs::perms::owner_read | fs::perms::others_read);
    const std::string song = dir.file("song.mp3");
    // Root reads files whatever their permissions, so the check runs without root's rights; when
    // those cannot be given up the test is skipped, not failed.
    const auto result =
        sv::test::runWithoutRoot([&] { return descriptionFromFiles(song) == "Readable"; });
    if (result == sv::test::WithoutRoot::NotRun) GTEST_SKIP() << "cannot give up root's rights";
    EXPECT_EQ(result, sv::test::WithoutRoot::Passed);
}

// fastDesc returns -1 and keeps the name part without its last extension: "a.b.mp3" keeps "a.b", a
// dot in a folder name is ignored, a name ending in a separator is kept whole, and ".mp3" stays as
// it is.
TEST(QuickDescription, NamePartWithoutExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\music\\a.b.mp3", "a.b"},
        {"/home/ann/Music/Song.flac", "Song"},
        {"/home/ann/Music/noext", "noext"},
        {"relative/x.y/track", "track"},
        {"CD:\\1a2b3c4d\\track05.cda", "track05"},
        {"http://host/stream.ogg", "stream"},
        {"D:\\", "D:\\"},
        {"http://host/", "http://host/"},
        {"/music/.mp3", ".mp3"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        // Filled with "old" first, so the empty case shows that the buffer is overwritten, not
        // left alone.
        char description[SV_DESC_SIZE] = "old";
        EXPECT_EQ(fastDesc(name.c_str(), description), -1);
        EXPECT_EQ(std::string(description), expected) << name;
    }
}

// The name part is 200 "é", 400 bytes; the result is 254 bytes, 127 whole characters, and the byte
// just past the buffer keeps its '#'.
TEST(QuickDescription, IsCutToTheBuffer) {
    std::string name = "/m/";
    for (int i = 0; i < 200; ++i) name += "\xC3\xA9";
    name += ".mp3";
    char description[SV_DESC_SIZE + 8];
    std::fill(std::begin(description), std::end(description), '#');
    fastDesc(name.c_str(), description);
    EXPECT_EQ(std::string(description), name.substr(3, 254));
    EXPECT_EQ(description[SV_DESC_SIZE], '#');
}

}  // namespace
