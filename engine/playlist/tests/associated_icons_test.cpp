#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "tests/support/desktop_data.h"
#include "tests/support/temp_dir.h"

namespace {

// The icons come from the desktop data of this user's environment, read on
// first use: the test points the environment at its own tree first.
TEST(AssociatedIcons, LargeAndSmallIconsComeFromTheUsersIconTheme) {
    sv::test::TempDir dir;
    const std::vector<std::string> folders = sv::test::writeDesktopData(dir.path());
    std::filesystem::create_directories(dir.file("config/gtk-3.0"));
    sv::test::writeFile(dir.file("config/gtk-3.0/settings.ini"),
                        "[Settings]\ngtk-icon-theme-name=Test\n");
    setenv("XDG_DATA_HOME", folders[0].c_str(), 1);
    setenv("XDG_DATA_DIRS", folders[1].c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);

    svIcon large = nullptr, small = nullptr;
    extractAssociatedIcon("/music/a.mp3", &large, &small);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(iconPixels(large), 32);
    EXPECT_EQ(std::string(iconFileName(large)),
              dir.file("system/icons/Test/scalable/mimetypes/audio-mpeg.svg"));
    EXPECT_EQ(iconPixels(small), 16);
    EXPECT_EQ(std::string(iconFileName(small)),
              dir.file("system/icons/Test/16x16/mimetypes/audio-mpeg.png"));
    destroyIcon(large);
    destroyIcon(small);

    // Either out may be left out; a name without an image gives null.
    extractAssociatedIcon(dir.path().c_str(), nullptr, &small);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(std::string(iconFileName(small)),
              dir.file("system/icons/hicolor/48x48/places/folder.png"));
    destroyIcon(small);
    std::filesystem::remove(dir.file("system/pixmaps/text-x-generic.xpm"));
    large = reinterpret_cast<svIcon>(&dir);
    extractAssociatedIcon("/x/file.unknown", &large, nullptr);
    EXPECT_EQ(large, nullptr);
    extractAssociatedIcon(nullptr, &large, &small);
    EXPECT_EQ(small, nullptr);
    destroyIcon(nullptr);
}

}  // namespace
