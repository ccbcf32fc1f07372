/*
 * Checks the desktop icon lookup against a set of desktop data folders written to a temporary
 * folder. typeOf maps a file name or a folder to a media type using name patterns. iconFileFor
 * picks the icon file for that type at a requested pixel size from the named theme, the themes it
 * inherits, or fallback folders. Results are compared as paths relative to the temporary folder.
 */
#include "platform/desktop_icons.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/desktop_data.h"
#include "tests/support/temp_dir.h"

namespace {

class DesktopIconsTest : public ::testing::Test {
  protected:
    sv::test::TempDir dir;
    std::vector<std::string> folders = sv::test::writeDesktopData(dir.path());
    // Declared after folders, so it is built from the filled list, since members are initialised
    // in declaration order.
    sv::DesktopIcons icons{folders, "Test"};

    std::string relative(const std::string& file) {
        // An empty answer, meaning no icon, stays empty instead of being made relative.
        return file.empty() ? "" : std::filesystem::relative(file, dir.path()).string();
    }
};

TEST_F(DesktopIconsTest, NamePatternsGiveTheType) {
    struct Case {
        const char* name;
        const char* type;
    };
    // "MP3" matches regardless of case, while "x.C" gets a different type from "x.c". A name that
    // is only an extension, ".mp3", gets the generic type.
    for (Case c : {Case{"/music/Song.MP3", "audio/mpeg"}, Case{"x.c", "text/x-csrc"},
                   Case{"x.C", "text/x-c++src"}, Case{"/docs/README", "text/x-readme"},
                   Case{"x.flac", "audio/flac"}, Case{"noextension", "application/octet-stream"},
                   Case{".mp3", "application/octet-stream"}})
        EXPECT_EQ(icons.typeOf(c.name), c.type) << c.name;
    EXPECT_EQ(icons.typeOf(dir.path().string()), "inode/directory");
}

TEST_F(DesktopIconsTest, ThemesGiveTheClosestImageOfTheBestName) {
    struct Case {
        std::string name;
        int pixels;
        const char* file;
    };
    const std::string folder = dir.path().string();
    for (const Case& c :
         {Case{"a.mp3", 16, "system/icons/Test/16x16/mimetypes/audio-mpeg.png"},
          Case{"a.mp3", 32, "system/icons/Test/scalable/mimetypes/audio-mpeg.svg"},
          Case{"a.mp3", 8, "system/icons/Test/16x16/mimetypes/audio-mpeg.png"},
          Case{"b.m3u", 32, "system/icons/Base/32x32/mimetypes/playlist-special.png"},
          Case{folder, 16, "system/icons/hicolor/48x48/places/folder.png"},
          Case{"c.unknown", 16, "system/pixmaps/text-x-generic.xpm"}})
        EXPECT_EQ(relative(icons.iconFileFor(c.name, c.pixels)), c.file)
            << c.name << " " << c.pixels;
    // A theme's closest image of the type's own name beats an exact image of
    // the generic name in the theme it inherits.
    std::filesystem::remove(dir.file("system/icons/Test/scalable/mimetypes/audio-mpeg.svg"));
    // Once the scalable image is removed, b.mp3 at 32 pixels still gets its path, because the
    // earlier answer for that type and size is reused. A new DesktopIcons looks again and finds
    // the 16x16 image.
    EXPECT_EQ(relative(icons.iconFileFor("b.mp3", 32)),
              "system/icons/Test/scalable/mimetypes/audio-mpeg.svg")
        << "what a type gave at a size is remembered";
    sv::DesktopIcons again(folders, "Test");
    EXPECT_EQ(relative(again.iconFileFor("a.mp3", 32)),
              "system/icons/Test/16x16/mimetypes/audio-mpeg.png");
}

TEST_F(DesktopIconsTest, AMissingThemeFallsBackAndEmptyDataGivesNothing) {
    sv::DesktopIcons fallback(folders, "NoSuchTheme");
    EXPECT_EQ(relative(fallback.iconFileFor(dir.path().string(), 48)),
              "system/icons/hicolor/48x48/places/folder.png");
    // A folder list with no desktop data gives the generic type and an empty icon path.
    sv::DesktopIcons empty({dir.file("nothing")}, "Test");
    EXPECT_EQ(empty.typeOf("a.mp3"), "application/octet-stream");
    EXPECT_EQ(empty.iconFileFor("a.mp3", 16), "");
}

}  // namespace
