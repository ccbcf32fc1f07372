// The current playlist and its open batches, kept to what start-up, the
// external requests and the small player need until play sequencing lands:
// without openEnqueue a batch starts a new playlist; with openFind a path
// already present is not added again and its line is used instead.
#include "app/core/current_playlist.h"

#include "app/core/switches.h"
#include "platform/text.h"

namespace sv::app {

namespace {

constexpr int32_t kRootFlags = flS3U | flBranch | flPlaylist;
constexpr const char* kNewPlaylistDescription = "<New playlist>";

}  // namespace

PlaylistHandle makePlaylist() {
    return PlaylistHandle(createPlaylist(0));
}

CurrentPlaylist::CurrentPlaylist() : playlist_(makePlaylist()) {}

void CurrentPlaylist::startNewEmpty() {
    plClear(get());
    PlLine root{};
    root.flags = kRootFlags;
    plAddLine(get(), &root, "", kNewPlaylistDescription, "");
}

void CurrentPlaylist::ensureNotEmpty() {
    if (count() == 0) startNewEmpty();
}

void CurrentPlaylist::openBegin(int32_t flags) {
    firstAdded_ = -1;
    if (!(flags & openEnqueue)) startNewEmpty();
    ensureNotEmpty();
}

int32_t CurrentPlaylist::findLine(std::string_view path) const {
    const std::string name(path);
    for (int32_t line = 0; line < count(); ++line)
        if (sv::equalsNoCase(plGetName(get(), line), name)) return line;
    return -1;
}

void CurrentPlaylist::openAdd(std::string_view path, int32_t flags) {
    if (flags & openFind) {
        if (const int32_t found = findLine(path); found >= 0) {
            if (firstAdded_ < 0) firstAdded_ = found;
            return;
        }
    }
    const int32_t before = count();
    const std::string name(path);
    plInsFile(get(), before, name.c_str(), 0, 1);
    if (firstAdded_ < 0 && count() > before) firstAdded_ = before;
}

int32_t CurrentPlaylist::openEnd(int32_t flags) {
    plCalcTimes(get());
    if (firstAdded_ < 0) return -1;
    if ((flags & openEnqueue) && !(flags & openStart)) return -1;
    return nextPlayable(firstAdded_);
}

bool CurrentPlaylist::isPlayable(int32_t line) const {
    const PlLine* record = line >= 0 && line < count() ? plGetRec(get(), line) : nullptr;
    return record && !(record->flags & flBranch);
}

int32_t CurrentPlaylist::nextPlayable(int32_t from) const {
    for (int32_t line = std::max(from, 0); line < count(); ++line)
        if (isPlayable(line)) return line;
    return -1;
}

int32_t CurrentPlaylist::previousPlayable(int32_t from) const {
    for (int32_t line = std::min(from, count() - 1); line >= 0; --line)
        if (isPlayable(line)) return line;
    return -1;
}

}  // namespace sv::app
