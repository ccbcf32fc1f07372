// Atomic writes: the new content arrives whole, and every failure leaves the
// old file and no temporary behind.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder with the target path inside it. The folder listing is
// how the tests show that no temporary file was left behind next to the target.
class AtomicFileTest : public ::testing::Test {
  protected:
    // Turns fault injection off after every test, so a test that stops before its own reset cannot
    // make later tests fail. The tests use -1 to mean no injected fault.
    void TearDown() override { setAtomicWriteFaultForTest(-1); }

    // The names are sorted so that the comparisons with an expected list do not depend on the
    // order in which directory_iterator yields entries.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        // The mask keeps the permission bits plus setuid, setgid and sticky, and drops the
        // file-type bits, so the result compares directly with plain octal modes.
        return info.st_mode & 07777;
    }

    test::TempDir dir;
    std::string target = dir.file("settings.ini");
};

TEST_F(AtomicFileTest, WritesAnyBytesAndReadsThemBack) {
    // The explicit length of 19 keeps the embedded NUL and the bytes after it. Built from the bare
    // literal, the string would stop at the zero byte.
    std::string bytes("line one\r\n\0binary\xff\n", 19);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, bytes, &error)) << error;
    EXPECT_EQ(readWholeFile(target), bytes);

    // Writing empty content must still replace the file, not leave the earlier bytes in place.
    ASSERT_TRUE(writeFileAtomically(target, ""));
    EXPECT_EQ(readWholeFile(target), "");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(AtomicFileTest, NewFileFollowsUmaskAndRewriteKeepsPermissions) {
    // A new file's mode depends on the umask: 027 takes write from group and everything from
    // others, which leaves 0640. The old mask is put back at once so it does not leak into later
    // tests.
    mode_t previous = umask(027);
    ASSERT_TRUE(writeFileAtomically(target, "a"));
    umask(previous);
    EXPECT_EQ(modeOf(target), 0640u);

    // 0604 is a mode no umask default produces, so finding it after the rewrite shows that the
    // existing file's permissions were carried over to the replacement.
    ASSERT_EQ(chmod(target.c_str(), 0604), 0);
    ASSERT_TRUE(writeFileAtomically(target, "b"));
    EXPECT_EQ(modeOf(target), 0604u);
}

TEST_F(AtomicFileTest, FailureHalfWayKeepsOldFileAndRemovesTemporary) {
    test::writeFile(target, "old content");
    // Injects a failure part-way through the write. The error must carry the EIO text, and the old
    // file must survive whole with nothing beside it.
    setAtomicWriteFaultForTest(4);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(target, "new content that is longer", &error));
    EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
    EXPECT_EQ(test::readFile(target), "old content");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.ini"});

    // With injection off, the same target can be written again, so the failed attempt left nothing
    // in the way.
    setAtomicWriteFaultForTest(-1);
    EXPECT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(test::readFile(target), "new");
}

TEST_F(AtomicFileTest, FailureWithoutOldFileCreatesNothing) {
    // With injection at 0 and no existing target, the failed write must not create any file at
    // all.
    setAtomicWriteFaultForTest(0);
    EXPECT_FALSE(writeFileAtomically(target, "x"));
    EXPECT_TRUE(folderEntries().empty());
}

// The rename is the last step that can fail; everything before it succeeded.
TEST_F(AtomicFileTest, FailedRenameOverFolderLeavesFolderAndNoTemporary) {
    // A non-empty directory at the target path makes the final rename fail after the temporary has
    // already been written.
    fs::create_directory(target);
    test::writeFile(target + "/inside", "keep");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(target, "x", &error));
    // The error message names the target path, not the temporary's.
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_EQ(test::readFile(target + "/inside"), "keep");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(AtomicFileTest, ReadOnlyFolderFailsAndReports) {
    // Root ignores missing write permission on a directory, so the failure this test needs cannot
    // happen for root.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    test::writeFile(target, "old");
    // Without write permission on the folder, no temporary can be created next to the target.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(target, "new", &error));
    // Full rights are restored right after the call, so the remaining checks and the removal of
    // the temporary folder work even if an expectation fails.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
    EXPECT_EQ(test::readFile(target), "old");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(AtomicFileTest, MissingFolderFailsAndReports) {
    std::string error;
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/file"), "x", &error));
    EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
}

TEST_F(AtomicFileTest, LinkIsWrittenThroughAndStaysALink) {
    std::string real = dir.file("real.ini");
    test::writeFile(real, "old");
    // The target is a symbolic link to real.ini. The content must reach the link's destination,
    // and the link itself must not be replaced by a regular file.
    fs::create_symlink(real, target);
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(test::readFile(real), "new");
}

TEST_F(AtomicFileTest, ReadingMissingFileReportsTheCause) {
    std::string error;
    // errno is cleared first, so the check below shows that readWholeFile itself left ENOENT
    // there.
    errno = 0;
    EXPECT_EQ(readWholeFile(target, &error), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(error.find(target), std::string::npos) << error;
}

}  // namespace
}  // namespace sv
