// M3U playlists: one entry per line; lines starting with '#' (the header and
// the information lines of extended M3U) are skipped. Written without header,
// one name per line, a group line as an empty line.
#include <string>
#include <string_view>

#include "engine/playlist/internal.h"

namespace sv::engine {

namespace {

void readM3uLine(SvPlaylist& pl, std::string_view line, std::string_view playlistFile) {
    if (!line.starts_with('#')) addEntryLine(pl, playlistFile, line);
}

void writeM3uLine(std::string& out, const SvPlaylist&, int32_t, std::string_view rel) {
    out += rel;
}

}  // namespace

const TextFormat kM3uFormat{readM3uLine, "", writeM3uLine, false};

}  // namespace sv::engine
