// plAddFile's expansion of folders and playlists into branches, the cycle
// guard on resolved names ("./self.m3u", "sub/..", links to a playlist or to
// the folder itself), grouped playlists that keep their levels, plInsFile,
// and reloading and deleting branches by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_fixture.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

// Fixture that adds `added()`, a helper for running a single plAddFile call on its own playlist.
class PlaylistAddFile : public PlaylistFixture {
  protected:
    // Each call builds a fresh playlist, so lines from earlier calls never reach later
    // expectations; options are passed to plAddFile unchanged.
    std::vector<Line> added(const std::string& name, int32_t options = 0) const {
        const PlaylistPtr pl = engine::newPlaylist();
        plAddFile(pl.get(), name.c_str(), options);
        return linesOf(pl.get());
    }
};

TEST_F(PlaylistAddFile, FoldersAndPlaylistsBecomeBranches) {
    makeFile("album/a.mp3");
    makeFile("album/B.WAV");
    makeFile("album/notes.txt");
    makeFile("album/noext");
    makeFile("album/.hidden.mp3");
    makeFile("album/grouped.s3u", "0:x.mp3\n");  // .s3u is not a supported extension here
    makeFile("album/sub/x.mp3");
    makeFolder("album/empty");
    // The list uses CRLF and LF endings, an #EXTINF line, a name padded with spaces, a blank line,
    // a backslash path and the absolute name of a missing file; the expected lines show the
    // padding trimmed, `sub\x.mp3` resolved against the album folder, and gone.mp3 kept with
    // 0x4800.
    makeFile("album/list.m3u",
             "#EXTM3U\r\n#EXTINF:1,A\r\n  a.mp3  \r\n\r\nsub\\x.mp3\n" + music("gone.mp3") + "\n");
    // Holds only a header, a blank line and a comment, so it expands to nothing, as the case list
    // below checks.
    makeFile("comments.m3u", "#EXTM3U\n\n#only comments\n");

    const std::string album = music("album");
    // notes.txt, noext, .hidden.mp3, grouped.s3u and the empty folder give no lines when the album
    // is expanded; sub nests its file one level deeper, and list.m3u's entries sit at level 2
    // under it.
    const std::vector<Line> contents{
        {album + "/a.mp3", 1, 0},          {album + "/B.WAV", 1, 0},
        {album + "/sub", 1, 0x408},        {album + "/sub/x.mp3", 2, 0},
        {album + "/list.m3u", 1, 0x404},   {album + "/a.mp3", 2, 0x4000},
        {album + "/sub/x.mp3", 2, 0x4000}, {music("gone.mp3"), 2, 0x4800},
    };
    // With options 0 the folder itself heads the branch at level 0, carrying 0x408.
    std::vector<Line> withFolder{{album, 0, 0x408}};
    withFolder.insert(withFolder.end(), contents.begin(), contents.end());
    EXPECT_EQ(added(album), withFolder);

    // With 0x1 the folder line is left out, so every content line moves up one level, e.g.
    // album/sub/x.mp3 goes from 2 to 1.
    std::vector<Line> contentsOnly = contents;
    for (Line& line : contentsOnly) --line.level;
    EXPECT_EQ(added(album, 0x1), contentsOnly);

    struct Case {
        std::string name;
        int32_t options;
        std::vector<Line> expected;
    };
    // An empty folder, a comments-only playlist and missing folders or playlists give no lines;
    // notes.txt is kept when named directly but not with 0x1; a missing gone.mp3 is kept with
    // 0x800; a CD-style name that does not exist on disk keeps its text and gets 0x100.
    const std::vector<Case> cases{
        {music("album/empty"), 0, {}},
        {music("comments.m3u"), 0, {}},
        {music("no-such-folder"), 0, {}},
        {music("no-such-list.m3u"), 0, {}},
        {music("album/notes.txt"), 0, {{music("album/notes.txt"), 0, 0}}},
        {music("album/notes.txt"), 0x1, {}},
        {music("gone.mp3"), 0, {{music("gone.mp3"), 0, 0x800}}},
        {"CD:\\1a2b3c4d\\track01.cda", 0, {{"CD:\\1a2b3c4d\\track01.cda", 0, 0x100}}},
    };
    // Streaming the name into the failure message tells which case failed.
    for (const Case& c : cases) EXPECT_EQ(added(c.name, c.options), c.expected) << c.name;
}

TEST_F(PlaylistAddFile, ExpansionStopsAtTheFirstRepeatOfAResolvedName) {
    makeFile("c/a.mp3");
    makeFile("c/b.mp3");
    makeFolder("c/sub");
    // link.m3u points at self.m3u by its absolute name, so it follows whatever contents each case
    // writes there.
    fs::create_symlink(music("c/self.m3u"), music("c/link.m3u"));
    struct Case {
        std::string top;       // the name added, relative to the music folder
        std::string contents;  // of c/self.m3u
    };
    // Each case reaches self.m3u again through another spelling, either inside the file or in the
    // name added; the repeat gives no line of its own.
    const std::vector<Case> cases{
        {"c/self.m3u", "./self.m3u\na.mp3\n"},
        {"c/self.m3u", "sub/../self.m3u\na.mp3\n"},
        {"c/self.m3u", "..\\c\\.\\self.m3u\na.mp3\n"},
        {"c/self.m3u", "link.m3u\na.mp3\n"},
        {"c/self.m3u", music("c//self.m3u") + "\na.mp3\n"},
        {"c/./self.m3u", "self.m3u\na.mp3\n"},
        {"c/sub/../self.m3u", "self.m3u\na.mp3\n"},
        {"c/link.m3u", "self.m3u\na.mp3\n"},
    };
    for (const Case& c : cases) {
        writeFile(music("c/self.m3u"), c.contents);
        // The top line keeps the spelling it was added under (e.g. "c/./self.m3u"), while the
        // repeat check goes by the resolved name; only a.mp3 follows it.
        const std::vector<Line> expected{{music(c.top), 0, 0x404}, {music("c/a.mp3"), 1, 0x4000}};
        EXPECT_EQ(added(music(c.top)), expected) << c.top << " holding " << c.contents;
    }

    // Two playlists that name each other.
    makeFile("c/one.m3u", "two.m3u\na.mp3\n");
    // Neither ONE.M3U nor one.m3u inside two.m3u produces a line, since one.m3u is already being
    // expanded.
    makeFile("c/two.m3u", "ONE.M3U\none.m3u\nb.mp3\n");
    // two.m3u's branch nests one level under one.m3u and carries 0x4404; a.mp3 from one.m3u
    // follows that branch at level 1.
    EXPECT_EQ(added(music("c/one.m3u")), (std::vector<Line>{
                                             {music("c/one.m3u"), 0, 0x404},
                                             {music("c/two.m3u"), 1, 0x4404},
                                             {music("c/b.mp3"), 2, 0x4000},
                                             {music("c/a.mp3"), 1, 0x4000},
                                         }));
}

TEST_F(PlaylistAddFile, AFolderHoldingLinksToItselfExpandsOnce) {
    makeFile("f/a.mp3");
    makeFile("f/sub/x.mp3");
    // loop resolves to f itself and, on the next line, sub/up resolves to f again; neither gives a
    // line, so f's contents appear once.
    fs::create_directory_symlink(".", music("f/loop"));
    fs::create_directory_symlink("..", music("f/sub/up"));
    const std::string f = music("f");
    EXPECT_EQ(added(f), (std::vector<Line>{
                            {f, 0, 0x408},
                            {f + "/a.mp3", 1, 0},
                            {f + "/sub", 1, 0x408},
                            {f + "/sub/x.mp3", 2, 0},
                        }));
}

// Lines of a grouped playlist keep their stored levels (one deeper than the
// playlist line) and are never expanded, folders included.
TEST_F(PlaylistAddFile, GroupedPlaylistLinesKeepTheirLevels) {
    makeFile("a.mp3");
    makeFile("sub/x.mp3");
    // "0:>Live" becomes a nameless line with the description Live at level 1 (stored 0 plus 1);
    // "1:sub" stays a single folder line, and sub/x.mp3 comes only from its own "2:" line; the
    // last two lines give one a.mp3 line at level 1.
    makeFile("grouped.s3u", "# comment\n0:>Live\n1:a.mp3\n1:sub\n2:sub/x.mp3\nabc\nx:a.mp3\n");
    // The grouped playlist's own line carries 0x10404, where the ordinary playlists above carry
    // 0x404.
    EXPECT_EQ(added(music("grouped.s3u")), (std::vector<Line>{
                                               {music("grouped.s3u"), 0, 0x10404},
                                               {"", 1, 0x8410, "Live"},
                                               {music("a.mp3"), 2, 0xC000},
                                               {music("sub"), 2, 0xC408},
                                               {music("sub/x.mp3"), 3, 0xC000},
                                               {music("a.mp3"), 1, 0xC000},
                                           }));
}

TEST_F(PlaylistAddFile, InsertReloadAndDeleteBranchesByName) {
    makeFile("r/a.mp3");
    const std::string r = music("r");
    // The starting playlist is a group header with one child.
    const PlaylistPtr pl = playlistOf({{"", 0, 0x410, "Group"}, {"/elsewhere.mp3", 1, 0}});
    // Inserted at position 1 with last argument 1, the branch lands at level 1 inside the group,
    // its file at level 2.
    plInsFile(pl.get(), 1, r.c_str(), 0, 1);
    // Appended at the end as a level-0 branch.
    plAddFile(pl.get(), r.c_str(), 0);
    // A position of 99, past the end, appends; with 0x1 only the folder's file is added, at level
    // 0 with no branch head.
    plInsFile(pl.get(), 99, r.c_str(), 0x1, 0);
    EXPECT_EQ(linesOf(pl.get()), (std::vector<Line>{
                                     {"", 0, 0x410, "Group"},
                                     {r, 1, 0x408},
                                     {r + "/a.mp3", 2, 0},
                                     {"/elsewhere.mp3", 1, 0},
                                     {r, 0, 0x408},
                                     {r + "/a.mp3", 1, 0},
                                     {r + "/a.mp3", 0, 0},
                                 }));

    // Names compare without regard to case; the folder is read again once.
    makeFile("r/b.mp3");
    // Upper-casing the last letter of r gives a spelling that exists nowhere on disk; the reload
    // still matches both branches named r, while the lone level-0 a.mp3 line is not a branch head
    // and keeps its stale name.
    fs::remove(music("r/a.mp3"));
    std::string shouted = r;
    shouted.replace(shouted.size() - 1, 1, "R");
    plReloadFile(pl.get(), shouted.c_str());
    EXPECT_EQ(linesOf(pl.get()), (std::vector<Line>{
                                     {"", 0, 0x410, "Group"},
                                     {r, 1, 0x408},
                                     {r + "/b.mp3", 2, 0},
                                     {"/elsewhere.mp3", 1, 0},
                                     {r, 0, 0x408},
                                     {r + "/b.mp3", 1, 0},
                                     {r + "/a.mp3", 0, 0},
                                 }));

    makeFile("r/c.mp3");
    // Index 4 is the level-0 branch head, so only that branch picks up c.mp3; the branch at index
    // 1 keeps showing only b.mp3.
    plReloadBranch(pl.get(), 4);
    EXPECT_EQ(namesOf(pl.get()),
              (std::vector<std::string>{"", r, r + "/b.mp3", "/elsewhere.mp3", r, r + "/b.mp3",
                                        r + "/c.mp3", r + "/a.mp3"}));

    // Both branches named r go, each with its children; the group header, /elsewhere.mp3 and the
    // lone a.mp3 line stay.
    plDelFile(pl.get(), shouted.c_str());
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"", "/elsewhere.mp3", r + "/a.mp3"}));
    expectInStep(pl.get());
}

TEST_F(PlaylistAddFile, AdjacentBranchesOfOneNameAreAllDeleted) {
    // Three lines name /m/x in two cases: two branches at level 0 and one nested at level 1 under
    // /m/y.
    const PlaylistPtr pl = playlistOf({{"/m/x", 0, 0x408},
                                       {"/m/x/1.mp3", 1},
                                       {"/M/X", 0, 0x408},
                                       {"/m/x/2.mp3", 1},
                                       {"/m/y", 0, 0x408},
                                       {"/m/x", 1, 0x408},
                                       {"/m/x/3.mp3", 2},
                                       {"/m/y/4.mp3", 1}});
    // All three /m/x branches are removed with their children, the nested one included, leaving
    // /m/y and its own file.
    plDelFile(pl.get(), "/m/x");
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"/m/y", "/m/y/4.mp3"}));
}

}  // namespace
}  // namespace sv::test
