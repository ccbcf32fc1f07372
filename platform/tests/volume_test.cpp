// Volume facts on the real folders of this machine.
#include "platform/volume.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace sv::volume
