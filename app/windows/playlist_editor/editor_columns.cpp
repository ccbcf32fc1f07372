/*
 * Turns a playlist line into the texts of the editor's nine columns. Column 0 is the caption, from
 * the description or else a quick description of the name. Columns 1 and 3 are formatted from the
 * line record's time and size, and the rest are read from the line's tag information by the key in
 * kTagKeys. Each entry point checks the line through isLine first, so a bad line or column gives
 * an empty string and makes no further playlist call.
 */
#include "app/windows/playlist_editor/editor_columns.h"

#include <array>
#include <cstdio>

namespace sv::app {

namespace {

// The tag-information key each of columns 2 to 8 shows; column 1 is the
// time and 3 the size, which come from the line record.
constexpr std::array<const char*, kEditorColumnCount> kTagKeys = {
    nullptr, nullptr, "format", nullptr, "title", "artist", "album", "year", "track"};

// A null playlist, a negative line or a line at or past plGetCount all count as no line.
bool isLine(Playlist playlist, int32_t line) {
    return playlist && line >= 0 && line < plGetCount(playlist);
}

std::string tagValue(Playlist playlist, int32_t line, const char* key) {
    // The buffer starts zeroed, so a key with no answer gives an empty string; the copy stops at
    // the first NUL.
    std::array<char, SV_DESC_SIZE> value{};
    getTagInfoKey(plGetInfo(playlist, line), key, value.data(), int32_t(value.size()));
    return value.data();
}

}  // namespace

std::string formatEditorTime(int32_t milliseconds) {
    if (milliseconds <= 0) return {};
    // Integer division drops the part second: 59999 ms shows "0:59", and 3723000 ms is 3723 s, so
    // "1:02:03".
    const int32_t seconds = milliseconds / 1000;
    std::array<char, 32> text{};
    if (seconds >= 3600)
        std::snprintf(text.data(), text.size(), "%d:%-2.2d:%-2.2d", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text.data(), text.size(), "%d:%-2.2d", seconds / 60, seconds % 60);
    return text.data();
}

std::string formatEditorSize(int32_t sizeKB) {
    // For example, 1536 gives "1.5 MB" and 1023 gives "1023 KB".
    if (sizeKB <= 0) return {};
    std::array<char, 32> text{};
    if (sizeKB >= 1024)
        std::snprintf(text.data(), text.size(), "%0.1f MB", sizeKB / 1024.0);
    else
        std::snprintf(text.data(), text.size(), "%d KB", sizeKB);
    return text.data();
}

std::string editorLineCaption(Playlist playlist, int32_t line) {
    if (!isLine(playlist, line)) return {};
    const char* desc = plGetDesc(playlist, line);
    // An empty description falls back the same way as a missing one.
    if (desc && *desc) return desc;
    std::array<char, SV_DESC_SIZE> quick{};
    fastDesc(plGetName(playlist, line), quick.data());
    return quick.data();
}

std::string editorColumnText(Playlist playlist, int32_t line, int column) {
    if (!isLine(playlist, line) || column < 0 || column >= kEditorColumnCount) return {};
    switch (column) {
        case 0:
            return editorLineCaption(playlist, line);
        case 1:
            return formatEditorTime(plGetRec(playlist, line)->time);
        case 3:
            return formatEditorSize(plGetRec(playlist, line)->sizeKB);
        default: {
            // kTagKeys is null only at columns 0, 1 and 3, which the cases above take, so this
            // branch always has a key.
            std::string value = tagValue(playlist, line, kTagKeys[size_t(column)]);
            if (column == 8 && value == "0") value.clear();
            return value;
        }
    }
}

}  // namespace sv::app
