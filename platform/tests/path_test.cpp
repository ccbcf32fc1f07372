// The path module: every operation over native, Windows-written and virtual
// forms, and the containment of names from outside.
#include "platform/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace sv::path {
namespace {

using ViewOperation = std::string_view (*)(std::string_view);

// One row of a table of view-returning operations; operation is only printed, so a failing row
// names its function.
struct ViewCase {
    const char* operation;
    ViewOperation function;
    std::string_view input;
    std::string_view expected;
};

// Both separators count anywhere in a path, and bytes beyond ASCII are plain bytes. fileName is
// what follows the last separator, empty when the path ends in one; extension starts at the last
// dot of that name only, so a dot in a folder is ignored and ".hidden" is all extension; folder
// keeps its trailing separator; removeExtension drops just the last extension.
TEST(PathTest, TakesPathsApart) {
    const std::vector<ViewCase> cases = {
        {"fileName", fileName, "/home/ann/Music/a.mp3", "a.mp3"},
        {"fileName", fileName, "Music/a.mp3", "a.mp3"},
        {"fileName", fileName, "a.mp3", "a.mp3"},
        {"fileName", fileName, "", ""},
        {"fileName", fileName, "/dir/", ""},
        {"fileName", fileName, "..\\Music\\a.mp3", "a.mp3"},
        {"fileName", fileName, "C:\\Music/mixed\\a.mp3", "a.mp3"},
        {"fileName", fileName, "CD:\\1a2b3c4d\\track01.cda", "track01.cda"},
        {"fileName", fileName, "CD:\\*.m3u", "*.m3u"},
        {"fileName", fileName, "D:\\", ""},
        {"fileName", fileName, "/Musik/Björk – Jóga.flac", "Björk – Jóga.flac"},

        {"extension", extension, "/dir.old/file", ""},
        {"extension", extension, "x.tar.gz", ".gz"},
        {"extension", extension, "/a/b.MP3", ".MP3"},
        {"extension", extension, "", ""},
        {"extension", extension, "/dir.old/", ""},
        {"extension", extension, "C:\\dir.x\\file", ""},
        {"extension", extension, "file.", "."},
        {"extension", extension, ".hidden", ".hidden"},
        {"extension", extension, "CD:\\1a2b3c4d.m3u", ".m3u"},
        {"extension", extension, "/Musik/Jóga.flac", ".flac"},

        {"folder", folder, "/home/ann/a.mp3", "/home/ann/"},
        {"folder", folder, "a.mp3", ""},
        {"folder", folder, "", ""},
        {"folder", folder, "/dir/", "/dir/"},
        {"folder", folder, "..\\Music\\a.mp3", "..\\Music\\"},
        {"folder", folder, "/mixed\\dir/a.mp3", "/mixed\\dir/"},
        {"folder", folder, "CD:\\1a2b3c4d\\track01.cda", "CD:\\1a2b3c4d\\"},

        {"folderWithoutSeparator", folderWithoutSeparator, "/dir/file.mp3", "/dir"},
        {"folderWithoutSeparator", folderWithoutSeparator, "/file.mp3", "/"},
        {"folderWithoutSeparator", folderWithoutSeparator, "C:\\file.mp3", "C:"},
        {"folderWithoutSeparator", folderWithoutSeparator, "\\\\file", "\\\\"},
        {"folderWithoutSeparator", folderWithoutSeparator, "/dir//file", "/dir//"},
        {"folderWithoutSeparator", folderWithoutSeparator, "/dir/", "/dir"},
        {"folderWithoutSeparator", folderWithoutSeparator, "D:\\", "D:"},
        {"folderWithoutSeparator", folderWithoutSeparator, "file", ""},
        {"folderWithoutSeparator", folderWithoutSeparator, "", ""},

        {"removeExtension", removeExtension, "/a/b.mp3", "/a/b"},
        {"removeExtension", removeExtension, "/dir.old/file", "/dir.old/file"},
        {"removeExtension", removeExtension, "x.tar.gz", "x.tar"},
        {"removeExtension", removeExtension, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.function(c.input), c.expected) << c.operation << "(\"" << c.input << "\")";
}

// The parts point into the argument's buffer rather than copying, so they stay valid only as long
// as that string.
TEST(PathTest, ResultsAreViewsIntoTheArgument) {
    std::string path = "/dir/file.mp3";
    for (std::string_view part : {fileName(path), extension(path), folder(path)})
        EXPECT_TRUE(part.data() >= path.data() &&
                    part.data() + part.size() <= path.data() + path.size());
}

struct TwoArgumentCase {
    std::string_view first;
    std::string_view second;
    std::string expected;
};

// The new extension may come with or without its dot, an empty one removes the old, only the last
// extension is replaced, and a name with no extension gets one appended even when its folder has a
// dot.
TEST(PathTest, ChangesExtensions) {
    const std::vector<TwoArgumentCase> cases = {
        {"/a/b.mp3", ".wav", "/a/b.wav"},  {"/a/b.mp3", "wav", "/a/b.wav"},
        {"/a/b.mp3", "", "/a/b"},          {"/dir.old/file", ".txt", "/dir.old/file.txt"},
        {"x.tar.gz", ".bz2", "x.tar.bz2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(changeExtension(c.first, c.second), c.expected) << c.first << " + " << c.second;
}

// Matches the whole last extension, ignoring case and an optional leading dot; an empty extension
// matches nothing, and a dot in a folder is not an extension.
TEST(PathTest, ComparesExtensionsIgnoringCase) {
    EXPECT_TRUE(hasExtension("/a/B.MP3", ".mp3"));
    EXPECT_TRUE(hasExtension("/a/b.mp3", "MP3"));
    EXPECT_FALSE(hasExtension("/a/b.mp3", ".mp"));
    EXPECT_FALSE(hasExtension("/a/b", ""));
    EXPECT_FALSE(hasExtension("x.tar.gz", ".tar.gz"));
    EXPECT_FALSE(hasExtension("/dir.mp3/file", ".mp3"));
}

// Extra separators on either side of the seam collapse to one; the separator is a backslash after
// a drive, a virtual CD folder or a UNC share and a slash otherwise, URLs included. An empty
// folder leaves the name alone, and a bare "D:" gains a backslash.
TEST(PathTest, JoinsWithOneSeparatorOfTheFoldersKind) {
    const std::vector<TwoArgumentCase> cases = {
        {"/home/ann", "a.mp3", "/home/ann/a.mp3"},
        {"/home/ann/", "a.mp3", "/home/ann/a.mp3"},
        {"/home/ann//", "/a.mp3", "/home/ann/a.mp3"},
        {"/", "a", "/a"},
        {"", "a", "a"},
        {"Music", "a", "Music/a"},
        {"/Musik/Björk", "Jóga.flac", "/Musik/Björk/Jóga.flac"},
        {"http://host/dir", "a.mp3", "http://host/dir/a.mp3"},
        {"CD:\\1a2b3c4d", "track01.cda", "CD:\\1a2b3c4d\\track01.cda"},
        {"D:", "track05.cda", "D:\\track05.cda"},
        {"D:\\", "track05.cda", "D:\\track05.cda"},
        {"C:\\Music", "a.mp3", "C:\\Music\\a.mp3"},
        {"\\\\server\\share", "a.mp3", "\\\\server\\share\\a.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(join(c.first, c.second), c.expected) << c.first << " + " << c.second;
}

// The expected answer of every predicate for one path; drive 0 means driveLetter gives no value.
struct KindCase {
    std::string_view path;
    bool url;
    bool localFile;
    bool absolute;
    bool virtualCd;
    char drive;  // 0 for none
    bool driveRoot;
};

TEST(PathTest, TellsKindsOfPath) {
    // Only the upper-case "CD:\" prefix makes a virtual CD path, though the lower-case form still
    // counts as a URL. Drive letters come back upper case; "C:foo" is a local file that is neither
    // absolute nor has a drive letter; a colon later in a native path is not a scheme; a single
    // leading backslash is relative while two mark an absolute share.
    const std::vector<KindCase> cases = {
        // path, URL, local file, absolute, virtual CD, drive letter, drive root
        {"http://x", true, false, true, false, 0, false},
        {"file:///a", true, false, true, false, 0, false},
        {"CD:\\1a2b3c4d\\track01.cda", true, false, true, true, 0, false},
        {"CD:\\*.m3u", true, false, true, true, 0, false},
        {"CD:\\1a2b3c4d.m3u", true, false, true, true, 0, false},
        {"cd:\\*.m3u", true, false, true, false, 0, false},
        {"C:\\x.mp3", false, true, true, false, 'C', false},
        {"C://x.mp3", false, true, true, false, 'C', false},
        {"/home/x", false, true, true, false, 0, false},
        {"/home/a:b", false, true, true, false, 0, false},
        {"home/x", false, false, false, false, 0, false},
        {"../Music/a.mp3", false, false, false, false, 0, false},
        {"..\\Music\\a.mp3", false, false, false, false, 0, false},
        {"", false, false, false, false, 0, false},
        {"x", false, false, false, false, 0, false},
        {"D:\\", false, true, true, false, 'D', true},
        {"D:/", false, true, true, false, 'D', true},
        {"d:", false, true, true, false, 'D', true},
        {"D:\\track05.cda", false, true, true, false, 'D', false},
        {"C:foo", false, true, false, false, 0, false},
        {"\\\\server\\share", false, true, true, false, 0, false},
        {"\\x", false, false, false, false, 0, false},
        {"Jóga.flac", false, false, false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(isUrl(c.path), c.url);
        EXPECT_EQ(isLocalFile(c.path), c.localFile);
        EXPECT_EQ(isAbsolute(c.path), c.absolute);
        // Every case checks that isRelative is exactly the negation of isAbsolute.
        EXPECT_EQ(isRelative(c.path), !c.absolute);
        EXPECT_EQ(isVirtualCdPath(c.path), c.virtualCd);
        EXPECT_EQ(driveLetter(c.path).value_or(0), c.drive);
        EXPECT_EQ(isDriveRoot(c.path), c.driveRoot);
    }
}

struct RewriteCase {
    std::string_view input;
    std::string expected;
};

// Native paths lose repeated separators and "." parts, ".." removes the part before it, ".." above
// the root is dropped while leading ".." of a relative path stays, and an empty relative result
// becomes ".". Trace: "a/./b/../../c" keeps a, keeps b, drops b, drops a, keeps c, giving "c".
// Backslashes in relative paths turn to slashes, while drive, virtual CD, URL and UNC forms come
// back unchanged.
TEST(PathTest, NormalisesNativePathsOnly) {
    const std::vector<RewriteCase> cases = {
        {"/a//b/./c/../d", "/a/b/d"},
        {"/../a", "/a"},
        {"/..", "/"},
        {"/", "/"},
        {"", ""},
        {"a/..", "."},
        {"a/../..", ".."},
        {"../../a", "../../a"},
        {"a/./b/../../c", "c"},
        {"./a/", "a"},
        {"//a\\b", "/a/b"},
        {"..\\Music\\a.mp3", "../Music/a.mp3"},
        {"/dir.old/./x.mp3", "/dir.old/x.mp3"},
        {"/Musik/./Björk//", "/Musik/Björk"},
        {"CD:\\1a2b3c4d\\..\\track01.cda", "CD:\\1a2b3c4d\\..\\track01.cda"},
        {"D:\\track05.cda", "D:\\track05.cda"},
        {"http://x/a/../b", "http://x/a/../b"},
        {"\\\\server\\share\\..", "\\\\server\\share\\.."},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize(c.input), c.expected) << c.input;
}

// Relative and UNC names written with backslashes become slash paths; drive paths, virtual CD
// forms and URLs are kept as they are.
TEST(PathTest, ReadsForeignNames) {
    const std::vector<RewriteCase> cases = {
        {"..\\Music\\a.mp3", "../Music/a.mp3"},
        {"Music\\Björk\\Jóga.flac", "Music/Björk/Jóga.flac"},
        {"/already/native.mp3", "/already/native.mp3"},
        {"\\\\server\\share\\a.mp3", "//server/share/a.mp3"},
        {"C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
        {"D:\\track05.cda", "D:\\track05.cda"},
        {"CD:\\1a2b3c4d\\track01.cda", "CD:\\1a2b3c4d\\track01.cda"},
        {"http://x/a\\b", "http://x/a\\b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fromForeign(c.input), c.expected) << c.input;
}

// Only file URLs with an empty host or localhost map to a path, with the scheme in any case.
// Escapes decode to raw bytes, so "%2f" becomes a separator; a short or non-hex escape, or one
// that decodes to a zero byte, gives no path.
TEST(PathTest, ReadsFileUrlsAsLocalPaths) {
    struct Case {
        std::string_view url;
        std::optional<std::string> local;
    };
    const std::vector<Case> cases = {
        {"file:///home/a%20b/Caf%C3%A9.mp3", "/home/a b/Caf\xC3\xA9.mp3"},
        {"FILE://localhost/x%2fy%25.mp3", "/x/y%.mp3"},
        {"file:///raw%E9.mp3", "/raw\xE9.mp3"},  // the name's bytes, UTF-8 or not
        {"file:///plain/Jóga.mp3", "/plain/Jóga.mp3"},
        {"file://server/share/a.mp3", std::nullopt},
        {"file:/single/slash.mp3", std::nullopt},
        {"file://", std::nullopt},
        {"file:///a%2", std::nullopt},
        {"file:///a%zz", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"http://host/a%20b.mp3", std::nullopt},
        {"/home/a%20b.mp3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fileUrlPath(c.url), c.local) << c.url;
}

// Relative names, with either separator, are joined to the folder and normalised, so climbing past
// the root stops at "/"; absolute names, URLs, virtual CD and drive forms come back as given,
// without normalising. A relative folder gives a relative result, and a virtual CD folder joins
// with a backslash.
TEST(PathTest, ResolvesNamesAgainstAFolder) {
    const std::vector<TwoArgumentCase> cases = {
        // name, folder
        {"a.mp3", "/music", "/music/a.mp3"},
        {"../b/a.mp3", "/music/x", "/music/b/a.mp3"},
        {"..\\b\\a.mp3", "/music/x/", "/music/b/a.mp3"},
        {"../../../a", "/m", "/a"},
        {"a.mp3", "lists", "lists/a.mp3"},
        {"/abs/../a.mp3", "/music", "/abs/../a.mp3"},
        {"http://x/a", "/music", "http://x/a"},
        {"CD:\\*.m3u", "/music", "CD:\\*.m3u"},
        {"C:\\Music\\a.mp3", "/music", "C:\\Music\\a.mp3"},
        {"track01.cda", "CD:\\1a2b3c4d", "CD:\\1a2b3c4d\\track01.cda"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve(c.first, c.second), c.expected) << c.first << " in " << c.second;
}

// Both paths are normalised and common parts are removed whole components at a time, so
// "/music/ab" under "/music/a" gives "../ab", and each remaining folder part adds "..". Equal
// paths give "."; if either side is not an absolute native path, the path comes back unchanged.
TEST(PathTest, ExpressesPathsRelativeToAFolder) {
    const std::vector<TwoArgumentCase> cases = {
        // path, folder
        {"/music/a/x.mp3", "/music", "a/x.mp3"},
        {"/music/x.mp3", "/music/lists", "../x.mp3"},
        {"/home/a/x.mp3", "/media/usb", "../../home/a/x.mp3"},
        {"/music/ab/x.mp3", "/music/a", "../ab/x.mp3"},
        {"/music//./a/../x.mp3", "/music/", "x.mp3"},
        {"/music", "/music/", "."},
        {"/a/b", "/", "a/b"},
        {"/Musik/Björk/Jóga.flac", "/Musik/Listen", "../Björk/Jóga.flac"},
        {"http://x/a", "/music", "http://x/a"},
        {"rel/x.mp3", "/music", "rel/x.mp3"},
        {"/music/x.mp3", "rel", "/music/x.mp3"},
        {"CD:\\1a2b3c4d\\track01.cda", "/music", "CD:\\1a2b3c4d\\track01.cda"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeTo(c.first, c.second), c.expected) << c.first << " from " << c.second;
}

// Compares the first component below the root, with either separator; a bare root, an absolute
// against a relative path, and drive or virtual CD forms never share.
TEST(PathTest, TellsWhetherPathsShareTheFirstComponent) {
    struct Case {
        std::string_view a, b;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"/home/a", "/home/b", true},
        {"/home/a", "\\home\\b", true},
        {"a/x", "a/y", true},
        {"/home", "/media", false},
        {"/home/a", "/homes/a", false},
        {"/", "/a", false},
        {"/a", "a", false},
        {"", "", false},
        {"C:\\a", "C:\\b", false},
        {"CD:\\1a2b3c4d\\track01.cda", "CD:\\1a2b3c4d\\track02.cda", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shareFirstComponent(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(PathTest, FormatsAndReadsVirtualCdForms) {
    // Disc ids are eight lower-case hex digits with leading zeros, track numbers two digits, and
    // drive letters are upper-cased.
    EXPECT_EQ(virtualCdTrackPath(0x1a2b3c4d, 1), "CD:\\1a2b3c4d\\track01.cda");
    EXPECT_EQ(virtualCdTrackPath(0xab, 12), "CD:\\000000ab\\track12.cda");
    EXPECT_EQ(virtualCdDiscPath(0x1a2b3c4d), "CD:\\1a2b3c4d.m3u");
    EXPECT_EQ(virtualCdDiscListPath(), "CD:\\*.m3u");
    EXPECT_EQ(driveTrackPath('D', 5), "D:\\track05.cda");
    EXPECT_EQ(driveTrackPath('e', 10), "E:\\track10.cda");

    struct DiscCase {
        std::string_view path;
        std::optional<uint32_t> discId;
    };
    // A disc id needs the upper-case prefix and exactly eight hex digits in either case, followed
    // by a backslash or ".m3u".
    const std::vector<DiscCase> discs = {
        {"CD:\\1a2b3c4d\\track01.cda", 0x1a2b3c4d},
        {"CD:\\1A2B3C4D\\track99.cda", 0x1a2b3c4d},
        {"CD:\\1a2b3c4d.m3u", 0x1a2b3c4d},
        {"CD:\\*.m3u", std::nullopt},
        {"CD:\\1a2b", std::nullopt},
        {"CD:\\1a2b3c4dx", std::nullopt},
        {"CD:\\1a2b3c4g\\track01.cda", std::nullopt},
        {"cd:\\1a2b3c4d.m3u", std::nullopt},
        {"D:\\track05.cda", std::nullopt},
    };
    for (const auto& c : discs) EXPECT_EQ(virtualCdDiscId(c.path), c.discId) << c.path;

    struct TrackCase {
        std::string_view path;
        std::optional<int> track;
    };
    // The number is the first run of digits in the file name, so the folder's 2 in "Music 2" is
    // skipped and "track1of12" gives 1; no digits, or a run too large for an int, gives none.
    const std::vector<TrackCase> tracks = {
        {"track05.cda", 5},
        {"D:\\track05.cda", 5},
        {"CD:\\1a2b3c4d\\track01.cda", 1},
        {"C:\\Music 2\\track12.cda", 12},
        {"07 - Jóga.flac", 7},
        {"track1of12.cda", 1},
        {"track.cda", std::nullopt},
        {"", std::nullopt},
        {"track99999999999999.cda", std::nullopt},
    };
    for (const auto& c : tracks) EXPECT_EQ(trackNumber(c.path), c.track) << c.path;

    // One- and two-digit tracks read back from every formatted path.
    for (int track : {1, 9, 10, 99}) {
        EXPECT_EQ(virtualCdDiscId(virtualCdTrackPath(0xfedcba98, track)), 0xfedcba98u);
        EXPECT_EQ(trackNumber(virtualCdTrackPath(0xfedcba98, track)), track);
        EXPECT_EQ(trackNumber(driveTrackPath('D', track)), track);
    }
}

// A folder with links inside it: one to a folder inside, some leading out.
class ContainedTest : public ::testing::Test {
  protected:
    // Inside base: sub; out leads to the other folder; up leads to base's parent by a relative
    // target; in leads to sub by an absolute one; dangling.mp3 points to a missing file outside;
    // loop points to itself. The other folder's back leads to base.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directory(base.path() / "sub");
        fs::create_directory_symlink(outside.path(), base.path() / "out");
        fs::create_directory_symlink("..", base.path() / "up");
        fs::create_directory_symlink(base.path() / "sub", base.path() / "in");
        fs::create_symlink(outside.file("missing.mp3"), base.path() / "dangling.mp3");
        fs::create_symlink("loop", base.path() / "loop");
        fs::create_directory_symlink(base.path(), outside.path() / "back");
        // Every expected result below starts with this string.
        folder = base.path().string();
    }

    sv::test::TempDir base;
    sv::test::TempDir outside;
    std::string folder;
};

// Names may use backslashes, repeated separators and "." parts and may reach parts that do not
// exist yet; the link in stays inside because its target is sub, and "..." is an ordinary name.
TEST_F(ContainedTest, JoinsNamesThatStayInside) {
    const std::vector<RewriteCase> cases = {
        {"a.mp3", folder + "/a.mp3"},
        {"sub/a.mp3", folder + "/sub/a.mp3"},
        {"sub\\a.mp3", folder + "/sub/a.mp3"},
        {"./sub//a.mp3", folder + "/sub/a.mp3"},
        {"new/deeper/a.mp3", folder + "/new/deeper/a.mp3"},
        {"in/a.mp3", folder + "/in/a.mp3"},
        {"...", folder + "/..."},
        {"Björk – Jóga.flac", folder + "/Björk – Jóga.flac"},
    };
    for (const auto& c : cases) EXPECT_EQ(contained(folder, c.input), c.expected) << c.input;
    // A trailing separator on the folder is not doubled.
    EXPECT_EQ(contained(folder + "/", "a.mp3"), folder + "/a.mp3");
}

// Refused: an empty name, absolute names of any form, URLs, ".." that climbs out, names that
// resolve to the folder itself, links leading out even with missing parts below, dangling and
// looping links, and a name holding a zero byte.
TEST_F(ContainedTest, RefusesNamesThatLeave) {
    const std::vector<std::string> names = {
        "",
        "/etc/passwd",
        "\\etc\\passwd",
        "C:\\x.mp3",
        "http://x/a.mp3",
        "../x.mp3",
        "..\\x.mp3",
        "a/../../x",
        "sub/..",
        ".",
        "./",
        "out",
        "out/a.mp3",
        "out/new/a",
        "up/x.mp3",
        "dangling.mp3",
        "loop",
        "sub/../out/a",
        std::string("a\0b", 3),
    };
    for (const auto& name : names) EXPECT_EQ(contained(folder, name), std::nullopt) << name;
}

// Only links inside the name are checked: the folder given may itself be a link, while out still
// leads away from where that folder resolves.
TEST_F(ContainedTest, TrustsTheFolderItselfWhenItIsALink) {
    std::string linkedFolder = outside.file("back");
    EXPECT_EQ(contained(linkedFolder, "sub/a.mp3"), linkedFolder + "/sub/a.mp3");
    EXPECT_EQ(contained(linkedFolder, "out/a.mp3"), std::nullopt);
}

// Under a missing folder names are accepted as text, while ".." that climbs out is still refused.
TEST_F(ContainedTest, AllowsAnyNameUnderAFolderThatDoesNotExistYet) {
    std::string missing = folder + "/not-yet";
    EXPECT_EQ(contained(missing, "a/b.mp3"), missing + "/a/b.mp3");
    EXPECT_EQ(contained(missing, "../b.mp3"), std::nullopt);
}

}  // namespace
}  // namespace sv::path
