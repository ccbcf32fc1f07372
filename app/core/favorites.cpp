// Favourites are compared exactly because they are the user's own spellings;
// the recent list compares without case because it only avoids duplicates.
#include "app/core/favorites.h"

#include "app/core/error_report.h"
#include "app/core/playlist_state.h"
#include "platform/text.h"

namespace sv::app {

namespace {

constexpr int32_t kSaveQuietly = 0x400;  // no BC_Pl_Change for our own write

// A failed save is only logged, so callers still report their change and the list in memory can
// differ from the file until a later save succeeds.
void saveFavorites(Playlist favorites, const std::string& file) {
    if (plSave(favorites, file.c_str(), kSaveQuietly) != 0)
        logLine("favorite.m3u: not saved, the old file stays");
}

}  // namespace

int32_t addFavorite(Playlist favorites, const std::string& file, std::string_view path) {
    if (path.empty()) return -1;
    const std::string name(path);
    PlLine line{};
    line.flags = plGetFlags(name.c_str());
    // The new line's index is returned whether or not the save below succeeds.
    const int32_t index = plAddLine(favorites, &line, name.c_str(), "", "");
    saveFavorites(favorites, file);
    return index;
}

int32_t deleteFavorites(Playlist favorites, const std::string& file, std::string_view path) {
    int32_t deleted = 0;
    // Walks from the end because plDelLine shifts later lines down: going forward over matches at
    // 3 and 4, deleting 3 moves 4 into 3 and the loop would pass it.
    for (int32_t i = plGetCount(favorites) - 1; i >= 0; --i) {
        if (std::string_view(plGetName(favorites, i)) != path) continue;
        plDelLine(favorites, i);
        ++deleted;
    }
    if (deleted > 0) saveFavorites(favorites, file);
    return deleted;
}

bool addRecent(Playlist recent, const std::string& file, std::string_view path) {
    if (path.empty()) return false;
    // A listed path returns before any trimming, so it keeps its place instead of moving to the
    // top.
    for (int32_t i = 0; i < plGetCount(recent); ++i)
        if (sv::compareNoCase(plGetName(recent, i), path) == 0) return false;
    while (plGetCount(recent) > kRecentCapacity - 1) plDelLine(recent, plGetCount(recent) - 1);
    const std::string name(path);
    PlLine line{};
    line.flags = plGetFlags(name.c_str());
    char description[SV_DESC_SIZE] = {};
    desc(name.c_str(), description);
    plInsLine(recent, 0, &line, name.c_str(), description, "");
    std::string error;
    if (!saveBinaryPlaylist(recent, file, &error)) logLine("recent.dat: " + error);
    return true;
}

}  // namespace sv::app
