// Adding, reloading and deleting items by name: plAddFile's depth-first
// expansion of folders and playlists into branches, plInsFile, plReloadFile,
// plReloadBranch, plDelFile and plDelBranch.
//
// Rules kept here:
// - The cycle guard knows a branch by its resolved name (links, "." and ".."
//   followed; the normalised text when the item cannot be resolved), compared
//   without regard to case. Raw names would let "./self.m3u", a link to the
//   folder itself or "sub/.." nest copies until the path limit.
// - A branch line is added only when at least one of its children was, and
//   then in front of them; an empty folder or playlist adds nothing.
// - Lines carrying flFixedLevel (from grouped playlists) are never expanded.
// - Names handed in are copied first: they may point into the playlist that
//   the operation changes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

std::string guardName(std::string_view name) {
    if (!path::isUrl(name) && !path::driveLetter(name) && !name.empty()) {
        std::error_code error;
        const auto resolved = std::filesystem::canonical(std::string(name), error);
        if (!error) return resolved.string();
    }
    return path::normalize(name);
}

class Expansion {
  public:
    explicit Expansion(SvPlaylist& target)
        : target_(target), visitedSlot_(target.visited, visited_) {}

    // Adds the line (and, for a branch, its expanded contents) at `depth`
    // levels below its own; returns whether any line was added.
    bool add(const PlLine& record, const char* name, int32_t depth, const char* desc,
             const char* info) {
        PlLine line = record;
        line.level = shiftedLevel(line.level, depth);
        if (!(line.flags & flBranch) || (line.flags & flFixedLevel)) {
            if (line.level != -1) insertLine(target_, -1, line, name, desc, info);
            return true;
        }
        std::string guard = guardName(name ? name : "");
        if (isBeingExpanded(guard)) return false;
        visited_.push_back(std::move(guard));
        const bool added = addContents(line, name, depth, desc, info);
        visited_.pop_back();
        return added;
    }

  private:
    bool isBeingExpanded(std::string_view guard) const {
        for (const std::string& visited : visited_)
            if (equalsNoCase(visited, guard)) return true;
        return false;
    }

    bool addContents(const PlLine& line, const char* name, int32_t depth, const char* desc,
                     const char* info) {
        const PlaylistPtr loaded = newPlaylist();
        if (loadPlaylist(*loaded, name ? name : "", 0) != 0) return false;
        const int32_t position = lineCount(target_);
        bool added = false;
        for (int32_t i = 0; i < lineCount(*loaded); ++i)
            added |= add(lineAt(*loaded, i), slGet(loaded->names, i), depth + 1,
                         slGet(loaded->descs, i), slGet(loaded->infos, i));
        if (added && line.level != -1) insertLine(target_, position, line, name, desc, info);
        return added;
    }

    SvPlaylist& target_;
    std::vector<std::string> visited_;
    WorkingSlot<std::vector<std::string>> visitedSlot_;
};

void addFile(SvPlaylist& pl, const std::string& name, int32_t options) {
    PlLine record{};
    record.flags = flagsOfName(name);
    Expansion(pl).add(record, name.c_str(), (options & kAddContentsOnly) ? -1 : 0, nullptr,
                      nullptr);
}

// Replaces the branch of every line named `name` from `from` on (only the
// first when `once`) by one expansion, at the line's level. The expansion is
// of the first matching line's own name: on a file system that tells case
// apart, that is the spelling that can be read.
void reloadMatches(SvPlaylist& pl, const std::string& name, int32_t from, bool once) {
    PlaylistPtr expansion;
    for (int32_t i = from; i < lineCount(pl);) {
        if (!equalsNoCase(nameAt(pl, i), name)) {
            ++i;
            continue;
        }
        if (!expansion) {
            expansion = newPlaylist();
            addFile(*expansion, std::string(nameAt(pl, i)), 0);
        }
        const int32_t level = lineAt(pl, i).level;
        deleteLines(pl, i, branchEnd(pl, i) - i);
        insertRange(pl, i, *expansion, 0, lineCount(*expansion), level);
        i += lineCount(*expansion);
        if (once) return;
    }
}

void deleteMatches(SvPlaylist& pl, const std::string& name) {
    for (int32_t i = 0; i < lineCount(pl);) {
        if (equalsNoCase(nameAt(pl, i), name))
            deleteLines(pl, i, branchEnd(pl, i) - i);
        else
            ++i;
    }
}

}  // namespace

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT void plAddFile(Playlist pl, const char* name, int32_t options) {
    if (!pl || !name) return;
    sv::boundaryGuard("plAddFile", [&] { engine::addFile(*pl, name, options); });
}

extern "C" SV_EXPORT void plInsFile(Playlist pl, int32_t position, const char* name,
                                    int32_t options, int32_t levelDelta) {
    if (!pl || !name) return;
    sv::boundaryGuard("plInsFile", [&] {
        const engine::PlaylistPtr added = engine::newPlaylist();
        engine::addFile(*added, name, options);
        engine::insertRange(*pl, position, *added, 0, engine::lineCount(*added), levelDelta);
    });
}

extern "C" SV_EXPORT void plReloadFile(Playlist pl, const char* name) {
    if (!pl || !name) return;
    sv::boundaryGuard("plReloadFile", [&] { engine::reloadMatches(*pl, name, 0, false); });
}

extern "C" SV_EXPORT void plReloadBranch(Playlist pl, int32_t index) {
    if (!pl || !engine::validIndex(*pl, index)) return;
    sv::boundaryGuard("plReloadBranch", [&] {
        engine::reloadMatches(*pl, std::string(engine::nameAt(*pl, index)), index, true);
    });
}

extern "C" SV_EXPORT void plDelFile(Playlist pl, const char* name) {
    if (!pl || !name) return;
    sv::boundaryGuard("plDelFile", [&] { engine::deleteMatches(*pl, name); });
}

extern "C" SV_EXPORT void plDelBranch(Playlist pl, int32_t index) {
    if (pl && engine::validIndex(*pl, index))
        engine::deleteLines(*pl, index, engine::branchEnd(*pl, index) - index);
}
