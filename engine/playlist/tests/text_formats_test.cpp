// The four text formats through plSave and plLoad: round trips, the bytes
// written, files made on Windows (CRLF, backslashes, drive names), CP866
// playlists, saving that never loses the old file, the playlist-changed
// broadcast, and files read and written by an independent reader (Python).
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_files_fixture.h"
#include "engine/runtime/container_core.h"
#include "platform/text.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

// Each test keeps its playlists in the "lists" folder. TearDown drops LC_ALL because
// legacyCodePage looks at LC_ALL before LC_CTYPE and LANG, so a locale set by one test would
// otherwise decide the code page of every later test.
class PlaylistText : public PlaylistFilesFixture {
  protected:
    void SetUp() override {
        PlaylistFilesFixture::SetUp();
        makeFolder("lists");
    }
    void TearDown() override {
        // This comes before the fixture's own teardown, so no later test starts with a Russian or
        // German locale left over.
        unsetenv("LC_ALL");
        PlaylistFilesFixture::TearDown();
    }

    // Only the names of the loaded lines are kept; level, flags and description are dropped for
    // tests that compare names alone.
    std::vector<std::string> loadedNames(const std::string& name) const {
        std::vector<std::string> names;
        for (const Line& line : loaded(name)) names.push_back(line.name);
        return names;
    }
};

// Names of every kind, saved and loaded back in each format.
TEST_F(PlaylistText, EveryFormatRoundTripsItsNames) {
    // Only these two names exist on disk. The other names must still survive the round trip.
    makeFile("lists/x y.mp3");
    makeFile("up.mp3");
    // The names cover every kind: inside the playlist's folder (one with a space), below it, above
    // it, absolute outside the music root (the process id keeps it apart), drive, network,
    // CD-style and URL names.
    const std::vector<std::string> names{
        music("lists/x y.mp3"),
        music("lists/sub/Мелодия ü.mp3"),
        music("up.mp3"),
        music("other/deeper/z.mp3"),
        "/elsewhere-" + std::to_string(::getpid()) + "/abs.mp3",
        "C:\\Music\\win.mp3",
        "\\\\server\\share\\net.mp3",
        "CD:\\1a2b3c4d\\track01.cda",
        "http://host/stream.mp3",
    };
    std::vector<Line> lines;
    for (const std::string& name : names) lines.push_back({name, 0, 0});
    const PlaylistPtr pl = playlistOf(lines);
    // ".txt" has no format of its own: textFormatOf returns the M3U format for any other
    // extension.
    for (const std::string ext : {".m3u", ".pls", ".aap", ".s3u", ".txt"}) {
        const std::string file = music("lists/list" + ext);
        ASSERT_EQ(plSave(pl.get(), file.c_str(), 0), 0) << ext;
        EXPECT_EQ(loadedNames(file), names) << ext << ":\n" << readFile(file);
    }
    // Names under the music root are written relative to "lists" ("../up.mp3" for the one above).
    // All other names are written as given, and every line ends in CR LF.
    EXPECT_EQ(readFile(music("lists/list.m3u")),
              "x y.mp3\r\nsub/Мелодия ü.mp3\r\n../up.mp3\r\n../other/deeper/z.mp3\r\n" + names[4] +
                  "\r\nC:\\Music\\win.mp3\r\n\\\\server\\share\\net.mp3\r\n"
                  "CD:\\1a2b3c4d\\track01.cda\r\nhttp://host/stream.mp3\r\n");
}

// A file is read with its room taken at once; the containers still end as
// adding its lines one by one leaves them, also when the playlist was larger
// before (its capacities are kept, never shrunk by the read).
TEST_F(PlaylistText, ALongListEndsWithTheCapacitiesOfSingleAdditions) {
    // The file has 6000 entries plus an #EXTINF line before every third one, 8000 lines in all.
    // Names alternate between "sub/" (even i) and a drive path (odd i), with 40 to 109 'x'
    // characters, so entry sizes vary.
    std::string text = "#EXTM3U\r\n";
    for (int i = 0; i < 6000; ++i) {
        if (i % 3 == 0)
            text += "#EXTINF:" + std::to_string(i) + ",Title " + std::to_string(i) + "\r\n";
        text += (i % 2 ? "C:\\Music\\" : "sub/") + std::string(40 + i % 70, 'x') +
                std::to_string(i) + ".mp3\r\n";
    }
    const std::string file = music("lists/long.m3u");
    writeFile(file, text);
    // Seven numbers are collected: the byte capacity of the line records, plus the index and
    // storage capacities of each of the three string lists.
    const auto capacities = [](Playlist pl) {
        std::vector<int32_t> values{pl->lines->capacityBytes};
        for (SvStrList* list : {pl->names, pl->descs, pl->infos}) {
            values.push_back(list->indexCapacity);
            values.push_back(list->storageCapacity);
        }
        return values;
    };
    // With 9000 earlier lines the playlist is already larger than the file. The count of 6000
    // after plLoad shows the read replaced those lines.
    for (const int32_t before : {0, 9000}) {
        const PlaylistPtr read = engine::newPlaylist();
        const PlaylistPtr added = engine::newPlaylist();
        // Both playlists first grow the same 9000 lines, so they start from equal capacities. Only
        // "read" then gets the one-shot reservation of readPlaylistText's AppendRun.
        for (int32_t i = 0; i < before; ++i) {
            const PlLine record{};
            plAddLine(read.get(), &record, "an earlier line of some length", nullptr, nullptr);
        }
        ASSERT_EQ(plLoad(read.get(), file.c_str(), 0), 0);
        ASSERT_EQ(plGetCount(read.get()), 6000);
        for (int32_t i = 0; i < before; ++i) {
            const PlLine record{};
            plAddLine(added.get(), &record, "an earlier line of some length", nullptr, nullptr);
        }
        // All earlier lines are removed; when before is 0 this removes nothing.
        plDelRange(added.get(), 0, before);
        // Each record, name, description and info of the loaded playlist is added in order, one at
        // a time.
        for (int32_t i = 0; i < plGetCount(read.get()); ++i)
            plAddLine(added.get(), plGetRec(read.get(), i), slGet(read->names, i),
                      slGet(read->descs, i), slGet(read->infos, i));
        // Equal capacities show that the reservation made for the whole file ends where single
        // additions would.
        EXPECT_EQ(capacities(read.get()), capacities(added.get())) << before << " lines before";
    }
}

TEST_F(PlaylistText, HeadersNumbersAndTrailersAreWrittenAsTheFormatsWant) {
    // There are three lines: a file, an untitled line at level 1 with flags 0x410 whose
    // description holds a line break, and a file at level -2.
    const PlaylistPtr pl = playlistOf(
        {{music("lists/a.mp3"), 0, 0}, {"", 1, 0x410, "Live\nset"}, {music("lists/b.mp3"), -2, 0}});
    struct Case {
        std::string ext, text;
    };
    // M3U writes the untitled line as an empty line. PLS numbers from 0 and ends with the count
    // trailer. S3U writes "level:" before each name and ">" with the title for the second line,
    // where "Live\nset" becomes "Live set" because appendSingleLine turns breaks into spaces.
    const std::vector<Case> cases{
        {".m3u", "a.mp3\r\n\r\nb.mp3\r\n"},
        {".pls", "[playlist]\r\nFile0=a.mp3\r\nFile1=\r\nFile2=b.mp3\r\nNumberOfEntries=3\r\n"},
        {".aap",
         "[Apollo Advanced Playlist]\r\nVersion=1.00\r\n[Entries]\r\nEntry0=a.mp3\r\nEntry1=\r\n"
         "Entry2=b.mp3\r\nNumberOfEntries=3\r\n"},
        {".s3u", "0:a.mp3\r\n1:>Live set\r\n-2:b.mp3\r\n"},
    };
    for (const Case& c : cases) {
        const std::string file = music("lists/l" + c.ext);
        ASSERT_EQ(plSave(pl.get(), file.c_str(), 0x400), 0);
        EXPECT_EQ(readFile(file), c.text) << c.ext;
    }
}

// S3U keeps the tree: levels, group titles and the flags of each name.
TEST_F(PlaylistText, GroupedPlaylistsKeepLevelsAndGroups) {
    makeFile("lists/a.mp3");
    makeFolder("lists/sub");
    // The lines are a titled group line, a file with a description, a folder, and a missing file
    // at level 2.
    const PlaylistPtr pl = playlistOf({{"", 0, 0x410, "Live"},
                                       {music("lists/a.mp3"), 1, 0, "desc is lost"},
                                       {music("lists/sub"), 1, 0x408},
                                       {music("gone.mp3"), 2, 0}});
    const std::string file = music("lists/g.s3u");
    ASSERT_EQ(plSave(pl.get(), file.c_str(), 0x400), 0);
    // The description "desc is lost" does not come back, and every flag value read back differs
    // from the value saved.
    EXPECT_EQ(loaded(file), (std::vector<Line>{{"", 0, 0x8410, "Live"},
                                               {music("lists/a.mp3"), 1, 0xC000},
                                               {music("lists/sub"), 1, 0xC408},
                                               {music("gone.mp3"), 2, 0xC800}}));

    // The file is rewritten by hand with LF endings to test how odd S3U lines are parsed.
    writeFile(file,
              "# comment\n2:>Live\n1:..\\lists\\a.mp3\nabc\nx:a.mp3\n+3:a.mp3\n-1:a.mp3\n"
              "99999999999:a.mp3\n0:C:\\x.mp3\n");
    // Tracing the lines: "# comment" and "abc" give no entry. "x:a.mp3" and the overflowing level
    // both read as level 0 with the name after the colon. "+3" and "-1" keep their signs, and the
    // backslash path resolves to lists/a.mp3.
    EXPECT_EQ(loaded(file), (std::vector<Line>{{"", 2, 0x8410, "Live"},
                                               {music("lists/a.mp3"), 1, 0xC000},
                                               {music("lists/a.mp3"), 0, 0xC000},
                                               {music("lists/a.mp3"), 3, 0xC000},
                                               {music("lists/a.mp3"), -1, 0xC000},
                                               {music("lists/a.mp3"), 0, 0xC000},
                                               {"C:\\x.mp3", 0, 0xC800}}));
}

// Files as Windows programs write them: CRLF, backslashes, drive and network
// names, extended M3U information, PLS titles and lengths, AAP comments.
TEST_F(PlaylistText, PlaylistsMadeOnWindowsOpen) {
    makeFile("lists/sub/a.mp3");
    makeFile("up.mp3");
    const std::string folder = music("lists");
    struct Case {
        std::string ext, bytes;
        std::vector<Line> expected;
    };
    // M3U: the #EXTINF line and the blank line give nothing, and spaces and tabs around a name are
    // trimmed. PLS: keys match in any case, spaces around '=' are trimmed, Title and Length add no
    // entry, and the empty FILE3 gives the playlist's folder. AAP: ";comment" and the empty entry
    // give nothing.
    const std::vector<Case> cases{
        {".m3u",
         "#EXTM3U\r\n#EXTINF:10,Artist - A\r\n  sub\\a.mp3 \t\r\n\r\n..\\up.mp3\r\n"
         "C:\\Music\\x.mp3\r\n\\\\server\\share\\y.mp3\r\n",
         {{folder + "/sub/a.mp3", 0, 0x4000},
          {music("up.mp3"), 0, 0x4000},
          {"C:\\Music\\x.mp3", 0, 0x4800},
          {"\\\\server\\share\\y.mp3", 0, 0x4800}}},
        {".pls",
         "[playlist]\r\nFile1=sub\\a.mp3\r\nTitle1=A\r\nLength1=10\r\nfile2 = ..\\up.mp3\r\n"
         "FILE3=\r\nNumberOfEntries=3\r\nVersion=2\r\nno equals sign\r\n",
         {{folder + "/sub/a.mp3", 0, 0x4000}, {music("up.mp3"), 0, 0x4000}, {folder, 0, 0x4408}}},
        {".aap",
         "[Apollo Advanced Playlist]\r\nVersion=1.00\r\n[Entries]\r\nEntry0=sub\\a.mp3\r\n"
         "Entry1=;comment\r\nEntry2=\r\nENTRY3 = ..\\up.mp3\r\nTitle=x\r\n",
         {{folder + "/sub/a.mp3", 0, 0x4000}, {music("up.mp3"), 0, 0x4000}}},
    };
    for (const Case& c : cases) {
        const std::string file = music("lists/win" + c.ext);
        writeFile(file, c.bytes);
        EXPECT_EQ(loaded(file), c.expected) << c.ext;
    }
}

// A missing file gives an empty list with result 4. A folder and an empty file each give an empty
// list with result 0.
TEST_F(PlaylistText, MissingFilesAndFoldersGiveTheirResults) {
    int32_t result = -1;
    EXPECT_TRUE(loaded(music("lists/none.m3u"), 0, &result).empty());
    EXPECT_EQ(result, 4);
    EXPECT_TRUE(loaded(music("lists"), 0, &result).empty());
    EXPECT_EQ(result, 0);
    writeFile(music("lists/empty.pls"), "");
    EXPECT_TRUE(loaded(music("lists/empty.pls"), 0, &result).empty());
    EXPECT_EQ(result, 0);
}

// CP866 playlists on a Russian system with autoOemCvt on: the first OEM line
// switches conversion on and the file is read again, so an earlier line
// (here only letters that never trigger detection) is converted too.
TEST_F(PlaylistText, OemCyrillicPlaylistsAreConverted) {
    // The text is converted to CP866 bytes; the dereference expects the conversion to succeed.
    const auto oem = [](const std::string& text) { return *fromUtf8(text, "CP866"); };
    const std::string file = music("lists/oem.m3u");
    // The third line stays UTF-8, so it is read as it is even after the file switches to OEM.
    writeFile(file, oem("рус.mp3") + "\r\n" + oem("Мелодия.mp3") + "\r\nПривет.mp3\r\n");
    const std::vector<std::string> converted{music("lists/рус.mp3"), music("lists/Мелодия.mp3"),
                                             music("lists/Привет.mp3")};

    // With a Russian locale and autoOemCvt set, all three names come out in Cyrillic.
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    setConfigBool("autoOemCvt", -1);
    EXPECT_EQ(loadedNames(file), converted);

    // 0xA8 alone does not switch (it is read as the Windows-1251 Yo); valid
    // UTF-8 never does.
    writeFile(music("lists/yo.m3u"), "\xA8.mp3\nПривет.mp3\n");
    EXPECT_EQ(loadedNames(music("lists/yo.m3u")),
              (std::vector<std::string>{music("lists/Ё.mp3"), music("lists/Привет.mp3")}));

    // Without detection the lines are read in the Windows code page.
    setConfigBool("autoOemCvt", 0);
    // userLanguage cuts "ru" from "ru_RU.UTF-8" at the underscore, and legacyCodePage picks CP1251
    // for it.
    EXPECT_EQ(loadedNames(file)[1], music("lists/" + legacyToUtf8(oem("Мелодия.mp3"), "CP1251")));
    setConfigBool("autoOemCvt", -1);
    // With the same setting but a German locale, the same bytes read as CP1252.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(loadedNames(file)[1], music("lists/" + legacyToUtf8(oem("Мелодия.mp3"), "CP1252")));
}

// A save that fails leaves the old file whole, reports 9 and broadcasts nothing.
TEST_F(PlaylistText, AFailedSaveKeepsTheOldFileAndSaysSo) {
    const std::string file = music("lists/keep.m3u");
    writeFile(file, "old.mp3\r\n");
    const PlaylistPtr pl = playlistOf({{music("lists/new.mp3"), 0, 0}});
    // Both option values must fail the same way and leave the old bytes.
    for (const int32_t options : {0, 0x1}) {
        // With the fault set, the save reports 9. Resetting it to -1 before the check lets the
        // final save succeed.
        setAtomicWriteFaultForTest(0);
        EXPECT_EQ(plSave(pl.get(), file.c_str(), options), 9) << options;
        setAtomicWriteFaultForTest(-1);
        EXPECT_EQ(readFile(file), "old.mp3\r\n");
    }
    // A missing target folder fails with the same result.
    EXPECT_EQ(plSave(pl.get(), music("no-such-folder/x.m3u").c_str(), 0), 9);
    // None of the three failed saves broadcast anything.
    EXPECT_TRUE(takeBroadcasts().empty());
    std::vector<std::string> left;
    // Only keep.m3u may remain, so a failed save leaves no extra file in the folder.
    for (const auto& entry : fs::directory_iterator(music("lists")))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.m3u"});  // no temporary left behind

    EXPECT_EQ(plSave(pl.get(), file.c_str(), 0), 0);
    EXPECT_EQ(readFile(file), "new.mp3\r\n");
}

// The broadcast carries the name in a zeroed 260-byte block, cut on a
// character boundary with a terminator; 0x400 and binary saves send none.
TEST_F(PlaylistText, ASuccessfulTextSaveBroadcastsTheName) {
    const PlaylistPtr pl = playlistOf({{"/x.mp3", 0, 0}});
    const std::string file = music("lists/b.m3u");
    ASSERT_EQ(plSave(pl.get(), file.c_str(), 0), 0);
    // The expected block is 260 bytes: the name at the start and zeros after it.
    std::string expected(260, '\0');
    expected.replace(0, file.size(), file);
    EXPECT_EQ(takeBroadcasts(), std::vector<std::string>{expected});

    // Neither save sends a broadcast, whether it uses option 0x400 or writes the ".dat" file with
    // 0x1.
    ASSERT_EQ(plSave(pl.get(), file.c_str(), 0x400), 0);
    ASSERT_EQ(plSave(pl.get(), music("lists/b.dat").c_str(), 0x1), 0);
    EXPECT_TRUE(takeBroadcasts().empty());

    // Each "ж" takes two UTF-8 bytes, so the folder ends at 250 or 251 bytes. Adding "/список.m3u"
    // (17 bytes) makes the name at least 267 bytes, too long for the block.
    std::string longFolder = music("lists/");
    while (longFolder.size() < 250) longFolder += "ж";
    fs::create_directories(longFolder);
    const std::string longName = longFolder + "/список.m3u";
    ASSERT_EQ(plSave(pl.get(), longName.c_str(), 0), 0);
    const std::vector<std::string> blocks = takeBroadcasts();
    ASSERT_EQ(blocks.size(), 1u);
    // c_str stops at the first zero, so "sent" is the text before the terminator.
    const std::string sent = blocks[0].c_str();
    EXPECT_EQ(blocks[0].size(), 260u);
    EXPECT_LE(sent.size(), 259u);
    // Valid UTF-8 shows the cut never splits a two-byte letter.
    EXPECT_TRUE(isValidUtf8(sent));
    EXPECT_TRUE(longName.starts_with(sent));
}

// ---- An independent reader and writer: Python's configparser ----------------

bool havePython() {
    // "command -v" exits with 0 only when python3 is found on the PATH.
    return std::system("command -v python3 >/dev/null 2>&1") == 0;
}

// The command's whole output is read to its end. If popen fails the result is empty, so the test
// fails on the comparison and does not crash.
std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

// Reads our PLS with configparser and our M3U line by line, printing the
// full names; writes a PLS with configparser and an extended M3U of its own.
constexpr char kPythonScript[] = R"(import configparser, os, sys
pls, m3u, theirs = sys.argv[1], sys.argv[2], sys.argv[3]
c = configparser.RawConfigParser()
c.read(pls, encoding='utf-8')
for i in range(c.getint('playlist', 'NumberOfEntries')):
    print(os.path.normpath(os.path.join(os.path.dirname(pls), c.get('playlist', 'File%d' % i))))
for line in open(m3u, encoding='utf-8'):
    line = line.strip()
    if line and not line.startswith('#'):
        print(os.path.normpath(os.path.join(os.path.dirname(m3u), line)))
w = configparser.RawConfigParser()
w.optionxform = str
w['playlist'] = {'File1': 'a b.mp3', 'Title1': 'A', 'File2': '../Ärger 100%.mp3',
                 'NumberOfEntries': '2', 'Version': '2'}
with open(theirs + '.pls', 'w', encoding='utf-8') as f:
    w.write(f)
with open(theirs + '.m3u', 'w', encoding='utf-8') as f:
    f.write('#EXTM3U\n#EXTINF:-1,A\na b.mp3\n../Ärger 100%.mp3\n')
)";

TEST_F(PlaylistText, AnotherProgramReadsOurFilesAndWeReadItsFiles) {
    if (!havePython()) GTEST_SKIP() << "python3 is not installed";
    const std::vector<std::string> names{music("lists/a b.mp3"), music("Ärger 100%.mp3"),
                                         "/elsewhere/x.mp3"};
    std::vector<Line> lines;
    for (const std::string& name : names) lines.push_back({name, 0, 0});
    const PlaylistPtr pl = playlistOf(lines);
    const std::string pls = music("lists/ours.pls");
    const std::string m3u = music("lists/ours.m3u");
    const std::string theirs = music("lists/theirs");
    ASSERT_EQ(plSave(pl.get(), pls.c_str(), 0x400), 0);
    ASSERT_EQ(plSave(pl.get(), m3u.c_str(), 0x400), 0);

    writeFile(dir.file("interop.py"), kPythonScript);
    // Each path is passed in single quotes because the names hold spaces. PYTHONIOENCODING makes
    // Python print UTF-8 whatever the locale.
    const std::string printed = run("PYTHONIOENCODING=utf-8 python3 '" + dir.file("interop.py") +
                                    "' '" + pls + "' '" + m3u + "' '" + theirs + "'");
    std::string expected;
    // Python prints the PLS names first, then the M3U names. os.path.join keeps the absolute name
    // as it is.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& name : names) expected += name + "\n";
    EXPECT_EQ(printed, expected);

    // Both of Python's files list "a b.mp3" and "../Ärger 100%.mp3" relative to "lists". Its PLS
    // numbers from 1 and writes " = " between key and value, and its M3U uses LF endings and an
    // #EXTINF line.
    const std::vector<std::string> two{names[0], names[1]};
    EXPECT_EQ(loadedNames(theirs + ".pls"), two) << readFile(theirs + ".pls");
    EXPECT_EQ(loadedNames(theirs + ".m3u"), two);
}

}  // namespace
}  // namespace sv::test
