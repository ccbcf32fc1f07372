// The playlists of the per-user directory through the engine's playlist files:
// the binary stream (option 0x2 to read, 0x1 to write) for "playlist.dat" and
// "recent.dat", the text reader for "favorite.m3u". plSave writes through a
// temporary file renamed over the old one, so a failed or killed save leaves
// the old file.
#include "app/core/playlist_state.h"

namespace sv::app {

namespace {

constexpr int32_t kReadBinary = 0x2;
constexpr int32_t kWriteBinary = 0x1;
constexpr int32_t kNoDirectoryCache = 0x800;

}  // namespace

bool loadBinaryPlaylist(Playlist pl, const std::string& path) {
    const bool loaded = plLoad(pl, path.c_str(), kReadBinary | kNoDirectoryCache) == SV_OK;
    if (!loaded) plClear(pl);
    return loaded;
}

bool loadTextPlaylist(Playlist pl, const std::string& path) {
    const bool loaded = plLoad(pl, path.c_str(), kNoDirectoryCache) == SV_OK;
    if (!loaded) plClear(pl);
    return loaded;
}

bool saveBinaryPlaylist(Playlist pl, const std::string& path, std::string* error) {
    if (plSave(pl, path.c_str(), kWriteBinary) == SV_OK) return true;
    if (error) *error = path + ": not written, the old file stays";
    return false;
}

}  // namespace sv::app
