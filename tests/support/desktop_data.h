// A small desktop data tree for the icon tests: two XDG data folders with a
// MIME database and three icon themes ("Test" inherits "Base", which
// inherits "Test" back; "hicolor" holds the folder icon) and one unthemed
// pixmap. Every image is an empty file: only names are looked at.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace sv::test {

// Writes the tree under `root`; returns the data folders, the user's first.
inline std::vector<std::string> writeDesktopData(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const fs::path user = root / "user", system = root / "system";
    auto put = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        writeFile(file.string(), text);
    };
    put(user / "mime/globs2", "# user patterns\n60:text/x-readme:README\n");
    put(system / "mime/globs2",
        "50:audio/mpeg:*.mp3\n50:audio/x-mpegurl:*.m3u\n50:text/x-csrc:*.c:cs\n"
        "50:text/x-c++src:*.C:cs\n10:audio/x-flac:*.flac\n55:audio/flac:*.flac\n");
    put(system / "mime/generic-icons", "audio/mpeg:audio-x-generic\n");
    put(system / "mime/icons", "audio/x-mpegurl:playlist-special\n");
    put(system / "icons/Test/index.theme",
        "[Icon Theme]\nInherits=Base\nDirectories=16x16/mimetypes,scalable/mimetypes\n"
        "[16x16/mimetypes]\nSize=16\nType=Fixed\n"
        "[scalable/mimetypes]\nSize=48\nMinSize=24\nMaxSize=256\nType=Scalable\n");
    put(system / "icons/Test/16x16/mimetypes/audio-mpeg.png", "");
    put(system / "icons/Test/scalable/mimetypes/audio-mpeg.svg", "");
    put(system / "icons/Base/index.theme",
        "[Icon Theme]\nInherits=Test\nDirectories=32x32/mimetypes\n[32x32/mimetypes]\nSize=32\n");
    put(system / "icons/Base/32x32/mimetypes/playlist-special.png", "");
    put(user / "icons/Base/32x32/mimetypes/audio-x-generic.png", "");
    put(system / "icons/hicolor/index.theme",
        "[Icon Theme]\nDirectories=48x48/places\n[48x48/places]\nSize=48\nType=Fixed\n");
    put(system / "icons/hicolor/48x48/places/folder.png", "");
    put(system / "pixmaps/text-x-generic.xpm", "");
    return {user.string(), system.string()};
}

}  // namespace sv::test
