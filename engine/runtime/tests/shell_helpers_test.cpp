/*
 * Checks the shell helpers against the real file system and the platform drive table. createPath
 * builds every folder of a chain written with either separator and ignores empty or null input.
 * The version queries report fixed values, and clearReadOnly adds the write bit. The CD path
 * checks and serials follow whatever drives setCdDrives installed last.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/runtime/shell_helpers.h"
#include "platform/drive_table.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ShellHelpers, CreatePathMakesEveryFolderOfTheChain) {
    sv::test::TempDir dir;
    std::string chain = dir.path().string() + "/a/b\\c";
    createPath(chain.c_str());
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));
    createPath(chain.c_str());  // all there already: nothing happens
    createPath("");
    createPath(nullptr);
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));
}

TEST(ShellHelpers, VersionQueriesAnswerAsAModernShell) {
    EXPECT_EQ(shellVer(), 600);
    EXPECT_EQ(comctlVer(), 600);
    EXPECT_EQ(comdlgVer(), 600);
    EXPECT_EQ(shlwapiVer(), 600);
    EXPECT_EQ(isWin2K(), -1);
    EXPECT_EQ(isWinXP(), -1);
    EXPECT_EQ(isWin98(), 0);
}

TEST(ShellHelpers, ClearReadOnlyKeepsTheOtherBits) {
    sv::test::TempDir dir;
    std::string file = dir.file("locked.mp3");
    sv::test::writeFile(file, "x");
    // Mode 0444 plus the owner write bit gives the 0644 checked below; group and other bits stay
    // read-only.
    chmod(file.c_str(), 0444);
    EXPECT_TRUE(sv::engine::clearReadOnly(file));
    struct stat info {};
    stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_FALSE(sv::engine::clearReadOnly(dir.file("missing")));
}

TEST(ShellHelpers, CdPathsFollowTheDriveTable) {
    // Only the letter and the serial 0x1a2b3c4d are checked below. The table is emptied again at
    // the end so no later test sees a CD drive.
    sv::setCdDrives({{'e', "/dev/sr0", "3b9f", 0x1a2b3c4d, true}});
    EXPECT_TRUE(sv::engine::isCDPath("E:\\track01.cda"));
    EXPECT_TRUE(sv::engine::isCDPath("e:\\"));
    EXPECT_FALSE(sv::engine::isCDPath("D:\\track01.cda"));  // not a CD drive
    // A letter and colon count only at the start of the path; one inside a POSIX path, or the CD:
    // serial form, is not a CD path.
    EXPECT_FALSE(sv::engine::isCDPath("/media/E:/x"));
    EXPECT_FALSE(sv::engine::isCDPath("CD:\\1a2b3c4d\\track01.cda"));
    EXPECT_EQ(sv::engine::cdSerial("E:\\track01.cda"), 0x1a2b3c4du);
    EXPECT_EQ(sv::engine::cdSerial("D:\\track01.cda"), 0u);
    sv::setCdDrives({});
    EXPECT_FALSE(sv::engine::isCDPath("E:\\track01.cda"));
}

}  // namespace
