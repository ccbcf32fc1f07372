// Volume facts on the real folders of this machine.
#include "platform/volume.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace sv::volume {
namespace {

TEST(VolumeTest, MountPointIsTheDeepestMountAboveThePath) {
    sv::test::TempDir dir;
    const std::string file = std::filesystem::canonical(dir.path()).string() + "/a.mp3";
    sv::test::writeFile(file, "x");
    const std::string mount = mountPoint(file);
    ASSERT_FALSE(mount.empty());
    EXPECT_TRUE(file.starts_with(mount)) << mount;
    EXPECT_EQ(mountPoint(dir.file("not-yet.mp3")), mount);

    EXPECT_EQ(mountPoint("/"), "/");
    EXPECT_EQ(mountPoint("/proc/self/status"), "/proc");
    EXPECT_EQ(mountPoint("/proc/../proc"), "/proc");
}

TEST(VolumeTest, TellsTheFileSystemType) {
    EXPECT_EQ(fileSystemType("/proc"), "proc");
    EXPECT_EQ(fileSystemType("/proc/self/status"), "proc");
    EXPECT_FALSE(fileSystemType("/").empty());
    auto entry = mountEntry("/proc");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mountPoint, "/proc");
    EXPECT_EQ(entry->major, 0u);  // no block device under it
}

TEST(VolumeTest, VirtualFileSystemsAreNotRemovable) {
    EXPECT_FALSE(isRemovable("/proc"));
}

TEST(VolumeTest, FilesInOneFolderShareASerial) {
    sv::test::TempDir dir;
    sv::test::writeFile(dir.file("a.mp3"), "a");
    sv::test::writeFile(dir.file("b.mp3"), "b");
    const uint32_t first = serial(dir.file("a.mp3"));
    EXPECT_EQ(serial(dir.file("b.mp3")), first);
    EXPECT_EQ(serial(dir.file("not-yet.mp3")), first);
}

TEST(VolumeTest, UnknownPathsGiveEmptyAnswers) {
    EXPECT_EQ(mountEntry(""), std::nullopt);
    EXPECT_EQ(mountPoint(""), "");
    EXPECT_EQ(fileSystemType(""), "");
    EXPECT_FALSE(isRemovable(""));
    EXPECT_EQ(serial(""), 0u);
}

TEST(VolumeTest, TheMountTableIsParsedOnlyAfterAChange) {
    sv::test::TempDir dir;
    ASSERT_FALSE(mountPoint(dir.path().string()).empty());
    const unsigned long long reads = mountTableReadsForTest();
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(mountPoint(dir.file("a.mp3")).empty());
        EXPECT_EQ(fileSystemType("/proc"), "proc");
    }
    EXPECT_EQ(mountTableReadsForTest(), reads);
}

// Exit codes of the child below: what it found, or that it could not try.
enum ChildResult { kSeenAfterOneRead = 0, kNotSeen = 1, kReadTooOften = 2, kCannotMount = 77 };

// In a mount namespace of its own (so nothing reaches this machine's table):
// the table of the new namespace is parsed once, and a tmpfs mounted then is
// seen by the next lookup, which parses the table once more.
ChildResult mountInPrivateNamespace(const std::string& folder) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return kCannotMount;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
    const unsigned long long reads = mountTableReadsForTest();
    const std::string before = fileSystemType(folder);
    if (before.empty() || fileSystemType(folder) != before) return kNotSeen;
    if (before == "tmpfs") return kCannotMount;  // the test needs another kind
    if (mountTableReadsForTest() != reads + 1) return kReadTooOften;
    if (::mount("sonvel-test", folder.c_str(), "tmpfs", 0, nullptr) != 0) return kCannotMount;
    if (fileSystemType(folder + "/a.mp3") != "tmpfs" || mountPoint(folder) != folder)
        return kNotSeen;
    return mountTableReadsForTest() == reads + 2 ? kSeenAfterOneRead : kReadTooOften;
}

TEST(VolumeTest, AMountMadeAfterTheTableWasParsedIsSeen) {
    sv::test::TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    ASSERT_FALSE(fileSystemType(folder).empty());  // parsed here, before the child's namespace
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A new namespace needs a process of one thread; the child is one.
    if (child == 0) ::_exit(mountInPrivateNamespace(folder));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), kSeenAfterOneRead);
    EXPECT_NE(fileSystemType(folder), "tmpfs");
}

}  // namespace
}  // namespace sv::volume
