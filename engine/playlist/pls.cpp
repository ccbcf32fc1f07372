// PLS playlists: "[playlist]", then "FileN=name" lines; every key that starts
// with "file" in any case is an entry, all other keys (titles, lengths, the
// count, the version) are ignored. Written numbered from File0, with the
// count at the end.
#include <string>
#include <string_view>

#include "engine/playlist/internal.h"

namespace sv::engine {

namespace {

void readPlsLine(SvPlaylist& pl, std::string_view line, std::string_view playlistFile) {
    if (line.starts_with('[')) return;
    const auto pair = splitKeyValue(line);
    if (pair && keyStartsWith(pair->key, "file")) addEntryLine(pl, playlistFile, pair->value);
}

void writePlsLine(std::string& out, const SvPlaylist&, int32_t index, std::string_view rel) {
    out += "File" + std::to_string(index) + "=";
    out += rel;
}

}  // namespace

const TextFormat kPlsFormat{readPlsLine, "[playlist]\r\n", writePlsLine, true};

}  // namespace sv::engine
