// Advanced playlists (AAP): "[Apollo Advanced Playlist]", "Version=1.00",
// "[Entries]", then "EntryN=name" lines. A key starting with "entry" in any
// case whose value is neither empty nor a ';' comment is an entry. Written
// numbered from Entry0, with the count at the end.
#include <string>
#include <string_view>

#include "engine/playlist/internal.h"

namespace sv::engine {

namespace {

void readAapLine(SvPlaylist& pl, std::string_view line, std::string_view playlistFile) {
    if (line.starts_with('[')) return;
    const auto pair = splitKeyValue(line);
    if (!pair || !keyStartsWith(pair->key, "entry")) return;
    if (pair->value.empty() || pair->value.starts_with(';')) return;
    addEntryLine(pl, playlistFile, pair->value);
}

void writeAapLine(std::string& out, const SvPlaylist&, int32_t index, std::string_view rel) {
    out += "Entry" + std::to_string(index) + "=";
    out += rel;
}

}  // namespace

const TextFormat kAapFormat{
    readAapLine, "[Apollo Advanced Playlist]\r\nVersion=1.00\r\n[Entries]\r\n", writeAapLine, true};

}  // namespace sv::engine
