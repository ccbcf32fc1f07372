// The music library the playlist benchmarks share: 100 artists (every other
// one with letters beyond ASCII, upper and lower case), 10 albums each, 99
// tracks an album, as 100,000 playlist lines of folders and files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace sv::bench {

inline constexpr int kArtists = 100;
inline constexpr int kAlbumsPerArtist = 10;
inline constexpr int kTracksPerAlbum = 99;  // 100 + 1,000 + 98,900 = 100,000 lines

inline std::string artistName(int artist) {
    static const char* const kStems[] = {
        "\u00C6r\u00F8sk\u00F8bing Ensemble",
        "The Quiet Harbour",
        "\u0421\u0435\u0432\u0435\u0440\u043D\u044B\u0439 \u0412\u0435\u0442\u0435\u0440",
        "Northern Lights",
        "Caf\u00E9 Orchestra",
        "Slow Rivers"};
    return std::string(kStems[artist % 6]) + " " + std::to_string(artist);
}

struct LibraryLine {
    std::string name;
    std::string desc;
    int32_t level;
    int32_t flags;
};

// Every track described by its title; the folders by their names when
// `describeFolders`, else not at all.
inline std::vector<LibraryLine> musicLibrary(bool describeFolders) {
    std::vector<LibraryLine> lines;
    lines.reserve(100'000);
    for (int artist = 0; artist < kArtists; ++artist) {
        const std::string artistFolder = "/music/" + artistName(artist);
        lines.push_back(
            {artistFolder, describeFolders ? artistName(artist) : "", 0, flBranch | flFolder});
        for (int album = 0; album < kAlbumsPerArtist; ++album) {
            const std::string albumName = "Album " + std::to_string(album);
            const std::string albumFolder = artistFolder + "/" + albumName;
            lines.push_back(
                {albumFolder, describeFolders ? albumName : "", 1, flBranch | flFolder});
            for (int track = 0; track < kTracksPerAlbum; ++track) {
                const std::string title = "Song " + std::to_string((track * 37 + album) % 500);
                lines.push_back(
                    {albumFolder + "/" + std::to_string(track + 1) + " - " + title + ".mp3", title,
                     2, 0});
            }
        }
    }
    return lines;
}

}  // namespace sv::bench
