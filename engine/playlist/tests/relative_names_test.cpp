// makeRel and decodeRel (relative entries, Windows forms kept, the 259-byte
// cut on a character boundary) and the exported name and file-kind helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace sv::test {
namespace {

// The 0x7f fill means a missing terminator shows up as trailing 0x7f bytes instead of reading as a
// short or empty name.
std::string made(const std::string& playlist, const std::string& entry) {
    std::string buffer(300, '\x7f');
    makeRel(playlist.c_str(), entry.c_str(), buffer.data());
    return buffer.c_str();
}

std::string decoded(const std::string& playlist, const std::string& stored) {
    std::string buffer(300, '\x7f');
    decodeRel(playlist.c_str(), stored.c_str(), buffer.data());
    // Byte 260 must keep its fill: decodeRel may write at most 260 bytes, which is a 259-byte name
    // plus its terminator.
    EXPECT_EQ(buffer[260], '\x7f') << "wrote past the 260-byte buffer for " << stored;
    return buffer.c_str();
}

// An entry is stored relative only when it and the playlist share their first folder.
// /music/lists/a.m3u and /media/x.mp3 differ at music against media, so the absolute name is kept.
// Windows drives, CD names, URLs and names that are already relative pass through unchanged, and
// the playlist's own folder becomes '.'.
TEST(PlaylistRelativeNames, EntriesAreStoredRelativeWhenTheyShareTheFirstComponent) {
    struct Case {
        std::string playlist, entry, stored;
    };
    const std::vector<Case> cases{
        {"/music/lists/a.m3u", "/music/rock/x.mp3", "../rock/x.mp3"},
        {"/music/lists/a.m3u", "/music/lists/x y.mp3", "x y.mp3"},
        {"/music/lists/a.m3u", "/music/lists/sub/Мелодия.mp3", "sub/Мелодия.mp3"},
        {"/music/lists/a.m3u", "/music/lists", "."},
        {"/music/a/b/c/l.m3u", "/music/x.mp3", "../../../x.mp3"},
        {"/music/lists/a.m3u", "/media/x.mp3", "/media/x.mp3"},
        {"/l.m3u", "/music/x.mp3", "/music/x.mp3"},
        {"/music/lists/a.m3u", "C:\\Music\\x.mp3", "C:\\Music\\x.mp3"},
        {"/music/lists/a.m3u", "CD:\\1a2b3c4d\\track01.cda", "CD:\\1a2b3c4d\\track01.cda"},
        {"/music/lists/a.m3u", "http://host/stream.mp3", "http://host/stream.mp3"},
        {"/music/lists/a.m3u", "relative/x.mp3", "relative/x.mp3"},
        {"a.m3u", "/music/x.mp3", "/music/x.mp3"},
        {"/music/lists/a.m3u", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(made(c.playlist, c.entry), c.stored) << c.playlist << " + " << c.entry;
        // Round trips are checked only where makeRel changed the entry; an empty stored name
        // decodes to the playlist folder, not to an empty name.
        if (!c.entry.empty() && c.stored != c.entry) {
            EXPECT_EQ(decoded(c.playlist, c.stored), c.entry) << "round trip of " << c.entry;
        }
    }
}

// Decoding accepts both separators and resolves '.' and '..' without rising above the root. It
// drops a trailing separator and leaves drive, UNC, CD and URL forms as they are.
TEST(PlaylistRelativeNames, StoredEntriesDecodeAgainstThePlaylistFolder) {
    struct Case {
        std::string playlist, stored, name;
    };
    const std::vector<Case> cases{
        {"/m/lists/l.m3u", "a.mp3", "/m/lists/a.mp3"},
        {"/m/lists/l.m3u", "..\\rock\\x.mp3", "/m/rock/x.mp3"},
        {"/m/lists/l.m3u", "../rock/./x.mp3", "/m/rock/x.mp3"},
        {"/m/lists/l.m3u", "..\\..\\..\\..\\x.mp3", "/x.mp3"},  // never above the root
        {"/m/lists/l.m3u", "\\music\\x.mp3", "/music/x.mp3"},
        {"/m/lists/l.m3u", "sub\\", "/m/lists/sub"},
        {"/m/lists/l.m3u", "", "/m/lists"},
        {"/m/lists/l.m3u", "C:\\Music\\x.mp3", "C:\\Music\\x.mp3"},
        {"/m/lists/l.m3u", "C:\\Music\\", "C:\\Music"},
        {"/m/lists/l.m3u", "C:", "C:"},
        {"/m/lists/l.m3u", "\\\\server\\share\\x.mp3", "\\\\server\\share\\x.mp3"},
        {"/m/lists/l.m3u", "CD:\\1a2b3c4d\\track01.cda", "CD:\\1a2b3c4d\\track01.cda"},
        {"/m/lists/l.m3u", "http://host/a.mp3", "http://host/a.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.playlist, c.stored), c.name) << c.playlist << " + " << c.stored;
}

// Names never pass 259 bytes and never end inside a character; a relative form
// that would not fit falls back to the absolute name.
TEST(PlaylistRelativeNames, NamesAreCutAt259BytesOnACharacterBoundary) {
    std::string deep = "/m/";
    for (int i = 0; i < 100; ++i) deep += "d/";
    // The playlist folder is /m/ plus 100 'd/' components, 203 bytes in all; reaching /m/x.mp3
    // from it takes 100 '../', 300 bytes, which is past 259.
    EXPECT_EQ(made(deep + "l.m3u", "/m/x.mp3"), "/m/x.mp3");  // 100 "../" would not fit
    EXPECT_EQ(made(deep + "l.m3u", deep + "x.mp3"), "x.mp3");

    // The three bytes of /m/ plus 400 bytes of ж make a 403-byte name, so each of the three routes
    // below has to cut it.
    const std::string cyrillic = "/m/" + [] {
        std::string text;
        for (int i = 0; i < 200; ++i) text += "ж";  // 2 bytes each
        return text;
    }();
    for (const std::string& name : {made("/x/l.m3u", cyrillic), decoded("/x/l.m3u", cyrillic),
                                    decoded("/x/l.m3u", "sub/" + cyrillic.substr(3))}) {
        EXPECT_LE(name.size(), 259u);
        // A cut that would fall inside a two-byte character drops that character's first byte too,
        // so 258 bytes is also allowed.
        EXPECT_GE(name.size(), 258u);
        EXPECT_TRUE(isValidUtf8(name)) << name;
    }
}

// The helpers return -1 for yes and 0 for no. Extensions are matched without case and only in the
// last component, so /a.m3u/b is no playlist. An existing folder named folder.m3u counts both as a
// playlist and as a folder. CD names, URLs and the bare name x are not local files.
TEST(PlaylistFileKinds, NameAndKindHelpers) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("folder.m3u"));
    writeFile(dir.file("file"), "x");
    struct Case {
        std::string name;
        int32_t playlist, s3u, link, url, local, folder;
    };
    const std::vector<Case> cases{
        {"/a/b.M3U", -1, 0, 0, 0, -1, 0},
        {"/a/b.pls", -1, 0, 0, 0, -1, 0},
        {"/a/b.Aap", -1, 0, 0, 0, -1, 0},
        {"/a/b.s3u", -1, -1, 0, 0, -1, 0},
        {"/a.m3u/b", 0, 0, 0, 0, -1, 0},
        {"C:\\x.mp3", 0, 0, 0, 0, -1, 0},
        {"C:", 0, 0, 0, 0, -1, -1},
        {"\\\\server\\x.lnk", 0, 0, -1, 0, -1, 0},
        {"CD:\\1234abcd\\track01.cda", 0, 0, 0, -1, 0, 0},
        {"http://host/a.pls", -1, 0, 0, -1, 0, 0},
        {"x", 0, 0, 0, 0, 0, 0},
        {dir.file("folder.m3u"), -1, 0, 0, 0, -1, -1},
        {dir.file("file"), 0, 0, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        const char* name = c.name.c_str();
        EXPECT_EQ(isPlaylist(name), c.playlist) << name;
        EXPECT_EQ(isS3U(name), c.s3u) << name;
        EXPECT_EQ(isLink(name), c.link) << name;
        EXPECT_EQ(isURL(name), c.url) << name;
        EXPECT_EQ(isLocalFile(name), c.local) << name;
        EXPECT_EQ(isDir(name), c.folder) << name;
    }
    // isPlaylistExt needs the leading dot. hasExt compares without case and needs the whole
    // extension, so .mp does not match b.mp3.
    EXPECT_EQ(isPlaylistExt(".PLS"), -1);
    EXPECT_EQ(isPlaylistExt("pls"), 0);
    EXPECT_EQ(isPlaylistExt(".mp3"), 0);
    EXPECT_EQ(hasExt("/a/b.Mp3", ".mP3"), -1);
    EXPECT_EQ(hasExt("/a.mp3/b", ".mp3"), 0);
    EXPECT_EQ(hasExt("/a/b.mp3", ".mp"), 0);
}

}  // namespace
}  // namespace sv::test
