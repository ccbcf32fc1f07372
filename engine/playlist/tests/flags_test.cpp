// plGetFlags for every kind of name: real folders, files and playlists (and
// links to them), missing names with and without an extension, the virtual
// CD forms, and drive forms with and without a CD drive or a disc.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_fixture.h"
#include "platform/drive_table.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

class PlaylistFlags : public PlaylistFixture {
  protected:
    void SetUp() override {
        PlaylistFixture::SetUp();
        setCdDrives({{'D', "/dev/sr0", "7f3e21", 0x1234, true},
                     {'E', "/dev/sr1", "", 0, false},
                     {'G', "/tmp/image.cue", "5a", 0x42, true}});
    }
    void TearDown() override {
        setCdDrives({});
        PlaylistFixture::TearDown();
    }
};

TEST_F(PlaylistFlags, EveryKindOfName) {
    makeFolder("folder");
    makeFolder("folder.m3u");  // a folder whatever its name says
    makeFile("song.mp3");
    makeFile("list.m3u");
    makeFile("LIST.PLS");
    makeFile("list.aap");
    makeFile("grouped.s3u");
    makeFile("GROUPED2.S3U");
    fs::create_directory_symlink(music("folder"), music("folder-link"));
    fs::create_symlink(music("list.m3u"), music("list-link.m3u"));
    fs::create_symlink(music("gone.m3u"), music("dangling.m3u"));

    struct Case {
        std::string name;
        int32_t flags;
    };
    const std::vector<Case> cases{
        {music("folder"), 0x408},
        {music("folder/"), 0x408},
        {music("folder.m3u"), 0x408},
        {music("folder-link"), 0x408},
        {music("song.mp3"), 0},
        {music("list.m3u"), 0x404},
        {music("LIST.PLS"), 0x404},
        {music("list.aap"), 0x404},
        {music("grouped.s3u"), 0x10404},
        {music("GROUPED2.S3U"), 0x10404},
        {music("list-link.m3u"), 0x404},
        {music("dangling.m3u"), 0xC04},
        {music("missing.mp3"), 0x800},
        {music("missing.m3u"), 0xC04},
        {music("missing.s3u"), 0x10C04},
        {music("missing-folder"), 0xC08},
        {"", 0xC08},
        // The virtual CD forms.
        {"CD:\\*.m3u", 0x600},
        {"CD:\\1a2b3c4d.m3u", 0x2480},
        {"CD:\\1A2B3C4D.M3U", 0x2480},
        {"CD:\\1a2b3c4d\\track01.cda", 0x100},
        {"CD:\\1a2b3c4d\\Track12.CDA", 0x100},
        {"CD:\\1a2b3c4d\\notes.txt", 0x800},
        {"CD:\\1a2b3c4\\track01.cda", 0x100},   // any hexadecimal id
        {"CD:\\1a2b3c4d\\track00.cda", 0x800},  // tracks count from 1
        {"CD:\\xyz.m3u", 0x2480},               // a disc whose id is no number: id 0, unknown
        {"CD:\\unknown", 0x2480},
        // Drive forms: D has a disc, E has none, G is an image with a disc,
        // F is no CD drive.
        {"D:", 0x488},
        {"d:", 0x488},
        {"E:", 0xC88},
        {"G:", 0x488},
        {"F:", 0xC08},
        {"D:\\", 0x2480},
        {"E:\\", 0xC08},  // no audio disc in E: nothing to list
        {"D:\\track05.cda", 0x100},
        {"D:\\x.mp3", 0x800},
        {"F:\\", 0xC08},
        {"F:\\track01.cda", 0x800},
        {"F:\\list.m3u", 0xC04},
    };
    for (const Case& c : cases) EXPECT_EQ(plGetFlags(c.name.c_str()), c.flags) << c.name;
    EXPECT_EQ(plGetFlags(nullptr), 0xC08);
}

// A drive letter never names real files, even when a file of that name exists.
TEST_F(PlaylistFlags, DriveFormsNeverReachTheFileSystem) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    writeFile(dir.file("F:\\list.m3u"), "");
    fs::create_directory(dir.file("F:"));
    EXPECT_EQ(plGetFlags("F:\\list.m3u"), 0xC04);
    EXPECT_EQ(plGetFlags("F:"), 0xC08);
    fs::current_path(previous);
}

}  // namespace
}  // namespace sv::test
