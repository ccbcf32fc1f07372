// The playlist editor's nine columns: their localised titles, default widths
// and the text each shows for a playlist line. No Qt here, so the texts are
// tested without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace sv::app {

struct EditorColumn {
    const char* keyedTitle;  // "Key###Default" for localize()
    int defaultWidth;        // pixels
};

inline constexpr int kEditorColumnCount = 9;

inline constexpr std::array<EditorColumn, kEditorColumnCount> kEditorColumns = {{
    {"ColName###Name", 300},
    {"ColTime###Time", 70},
    {"ColFormat###Format", 170},
    {"ColSize###Size", 100},
    {"ColTitle###Title", 150},
    {"ColArtist###Artist", 150},
    {"ColAlbum###Album", 150},
    {"ColYear###Year", 50},
    {"ColTrack###Track #", 50},
}};

// A line's time in milliseconds as "m:ss", or "h:mm:ss" from one hour on;
// "" for 0 or less.
std::string formatEditorTime(int32_t milliseconds);

// A size in KiB as "<n> KB" below 1024, else "<x.y> MB"; "" for 0 or less.
std::string formatEditorSize(int32_t sizeKB);

// A line's caption: its description, else the quick description of its name.
std::string editorLineCaption(Playlist playlist, int32_t line);

// The text of `column` (0 to 8) for `line`: column 0 is the caption, the
// others time, size and tag-information keys of the line's information text
// ("format", "title", "artist", "album", "year", "track"; a track of "0" is
// shown empty). "" for a line or column out of range.
std::string editorColumnText(Playlist playlist, int32_t line, int column);

}  // namespace sv::app
