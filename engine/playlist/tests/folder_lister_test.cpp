// The folder lister: a folder's own playlist from autorun.inf (accepted only
// as a plain file name of a regular file in that folder) or from cdAutoOpen
// on a medium's root, and the listing itself: order, hidden and unsupported
// entries, links and Windows shortcuts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_files_fixture.h"
#include "tests/support/debug_capture.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

using PlaylistFolders = PlaylistFilesFixture;

// Each autorun.inf text is written over the same AUTORUN.INF in turn. Only the first two load
// list.m3u's entries, so the section, the key and the file name all match regardless of case.
// Every other text falls back to the folder listing: a dot name, a subfolder, a name with a
// separator, an absolute path, a link, a missing file, another section or binary bytes.
TEST_F(PlaylistFolders, AutorunNamesOnlyAPlainPlaylistOfItsOwnFolder) {
    const std::string disc = music("disc");
    makeFile("disc/a.mp3");
    makeFile("disc/list.m3u", "a.mp3\r\na.mp3\r\n");
    makeFile("disc/sub/inner.m3u", "../a.mp3\r\n");
    makeFile("outside.m3u", "disc/a.mp3\r\n");
    // link.m3u shows up in the listing as a playlist, but autorun refuses it because it is a link
    // to a file outside the folder rather than a regular file in it.
    fs::create_symlink(music("outside.m3u"), music("disc/link.m3u"));
    // Entries read from a playlist carry 0x4000; list.m3u names a.mp3 twice and both lines are
    // kept.
    const std::vector<Line> ownList{{disc + "/a.mp3", 0, 0x4000}, {disc + "/a.mp3", 0, 0x4000}};
    // Files come first, then folders, then playlists; AUTORUN.INF itself is never listed.
    const std::vector<Line> listing{{disc + "/a.mp3", 0, 0},
                                    {disc + "/sub", 0, 0x408},
                                    {disc + "/link.m3u", 0, 0x404},
                                    {disc + "/list.m3u", 0, 0x404}};
    struct Case {
        std::string autorun;
        // A reference is enough, since both vectors outlive the cases.
        const std::vector<Line>& expected;
    };
    const std::vector<Case> cases{
        {"[Sonvel]\r\nPlaylist=list.m3u\r\n", ownList},
        {"[sonvel]\nplaylist = LIST.M3U\n", ownList},
        {"[Sonvel]\r\nPlaylist=.\r\n", listing},
        {"[Sonvel]\r\nPlaylist=..\r\n", listing},
        {"[Sonvel]\r\nPlaylist=sub\r\n", listing},
        {"[Sonvel]\r\nPlaylist=sub/inner.m3u\r\n", listing},
        {"[Sonvel]\r\nPlaylist=..\\outside.m3u\r\n", listing},
        {"[Sonvel]\r\nPlaylist=" + music("outside.m3u") + "\r\n", listing},
        {"[Sonvel]\r\nPlaylist=link.m3u\r\n", listing},
        {"[Sonvel]\r\nPlaylist=missing.m3u\r\n", listing},
        {"[Other]\r\nPlaylist=list.m3u\r\n", listing},
        {std::string("\xff\xfe\0junk", 7), listing},
    };
    for (const Case& c : cases) {
        writeFile(music("disc/AUTORUN.INF"), c.autorun);
        // Starts at -1 so that the check below proves the load wrote it.
        int32_t result = -1;
        EXPECT_EQ(loaded(disc, 0, &result), c.expected) << c.autorun;
        EXPECT_EQ(result, 0);
    }
}

TEST_F(PlaylistFolders, AMediumRootOpensItsAutoOpenPlaylist) {
    makeFile("disc/a.mp3");
    makeFile("disc/cd.m3u", "a.mp3\n");
    makeFile("disc/sub/cd.m3u", "../a.mp3\n");
    const std::vector<Line> fromPlaylist{{music("disc/a.mp3"), 0, 0x4000}};
    // a.mp3, sub and cd.m3u.
    EXPECT_EQ(loaded(music("disc")).size(), 3u);  // not a medium: a listing

    // Registers the folder as a medium with id 0x1234, so its root now looks for a playlist to
    // open.
    media.push_back({music("disc"), 0x1234});
    // With no cdAutoOpen setting, cd.m3u at the root is opened.
    EXPECT_EQ(loaded(music("disc"), 0x800), fromPlaylist);
    EXPECT_EQ(loaded(music("disc/sub"), 0x800).size(), 1u);  // not the root: a listing
    // The names are tried in order. none.m3u is missing, sub is a folder, and the next two carry
    // separators, so CD.M3U is the first accepted; it matches cd.m3u regardless of case.
    setConfigString("cdAutoOpen", "none.m3u|sub|../disc/cd.m3u|/disc/cd.m3u|CD.M3U");
    EXPECT_EQ(loaded(music("disc"), 0x800), fromPlaylist);
    setConfigString("cdAutoOpen", "sub|../disc/cd.m3u");
    // When no name is accepted, the root is listed as usual.
    EXPECT_EQ(loaded(music("disc"), 0x800).size(), 3u);
}

TEST_F(PlaylistFolders, ListingsSortAndFilterTheirEntries) {
    const std::string f = music("f");
    makeFile("f/b.mp3");
    makeFile("f/A.wav");
    makeFile("f/.hidden.mp3");
    makeFile("f/notes.txt");
    makeFile("f/noext");
    makeFile("f/z.m3u", "");
    makeFile("f/g.s3u", "");
    makeFile("f/shortcut.lnk", "L\0\0\0");
    makeFolder("f/d2");
    makeFolder("f/.git");
    makeFile("elsewhere/c.mp3");
    fs::create_directory_symlink(music("elsewhere"), music("f/d1"));
    fs::create_symlink(music("elsewhere/c.mp3"), music("f/linked.mp3"));
    fs::create_symlink(music("elsewhere/gone.mp3"), music("f/dangling.mp3"));
    // The shortcut holds only four bytes, so it is dropped from the listing and its name is
    // logged.
    DebugCapture debug;
    // Hidden entries, .git, notes.txt, noext and, by default, g.s3u are left out. Names sort
    // regardless of case (A.wav before b.mp3). A dangling link stays listed with 0x800, and the
    // linked folder d1 sorts among the folders.
    EXPECT_EQ(loaded(f), (std::vector<Line>{{f + "/A.wav", 0, 0},
                                            {f + "/b.mp3", 0, 0},
                                            {f + "/dangling.mp3", 0, 0x800},
                                            {f + "/linked.mp3", 0, 0},
                                            {f + "/d1", 0, 0x408},
                                            {f + "/d2", 0, 0x408},
                                            {f + "/z.m3u", 0, 0x404}}));
    EXPECT_TRUE(debug.contains("shortcut.lnk"));

    // Adding .s3u brings g.s3u in as a grouped playlist, and it sorts by name just before z.m3u.
    setConfigString("userExt", ".mp3,.s3u");
    reloadSuppExt();
    EXPECT_EQ(loaded(f).back(), (Line{f + "/z.m3u", 0, 0x404}));
    EXPECT_EQ(loaded(f)[loaded(f).size() - 2], (Line{f + "/g.s3u", 0, 0x10404}));
}

TEST_F(PlaylistFolders, LinksResolveToTheirTargets) {
    makeFile("t/x.mp3");
    // The relative target resolves against the link's own folder and comes back as an absolute
    // path.
    fs::create_symlink("t/x.mp3", music("rel.mp3"));
    fs::create_symlink(music("t"), music("abs"));
    char target[300];
    // Filling the buffer with 0x7f makes each STREQ also prove that a terminator was written.
    std::memset(target, 0x7f, sizeof target);
    resolveLink(music("rel.mp3").c_str(), target);
    EXPECT_STREQ(target, music("t/x.mp3").c_str());
    resolveLink(music("abs").c_str(), target);
    EXPECT_STREQ(target, music("t").c_str());
    // A name that is no link yields an empty string.
    resolveLink(music("t/x.mp3").c_str(), target);
    EXPECT_STREQ(target, "");
    writeFile(music("w.lnk"), "L");
    DebugCapture debug;
    resolveLink(music("w.lnk").c_str(), target);
    EXPECT_STREQ(target, "");
    EXPECT_TRUE(debug.contains("w.lnk"));
}

}  // namespace
}  // namespace sv::test
