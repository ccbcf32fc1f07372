// What the playlist files share: the handle's record, line access that keeps
// the four containers in step, and the internal entry points the tests and the
// later playlist-files work reach.
//
// Rules kept here:
// - lines, names, descs and infos always hold the same number of items; every
//   change of the set or order of lines goes through all four together.
// - The working slots (sortKeys, visited, sortIndex) point at an operation's
//   local state only while that operation runs; between calls they are null.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"

namespace sv::engine {

// The sort keys of the entries of an index list, kept in one block of text so
// that comparing them walks memory in order. Each key is its lower-cased text
// and, as a separate tie-breaker, the line's lower-cased description, never
// one text joined by a space: "a b" must not fall between two lines named "a"
// whose descriptions differ, or plFind would see one name split in two.
class SortKeys {
  public:
    // Room for `count` keys of about `textBytes` bytes in all.
    SortKeys(size_t count, size_t textBytes) {
        entries_.reserve(count);
        bytes_.reserve(textBytes);
    }

    // Appends the next entry: group + text, then the tie-breaker; both texts
    // are lower-cased here.
    void add(std::string_view group, std::string_view text, std::string_view tieBreak);

    int compare(size_t a, size_t b) const {
        if (const int order = textOf(a).compare(textOf(b))) return order;
        return tieBreakOf(a).compare(tieBreakOf(b));
    }

  private:
    struct Entry {
        size_t offset;
        uint32_t textBytes;
        uint32_t tieBreakBytes;
    };
    std::string_view textOf(size_t k) const {
        return std::string_view(bytes_).substr(entries_[k].offset, entries_[k].textBytes);
    }
    std::string_view tieBreakOf(size_t k) const {
        const Entry& entry = entries_[k];
        return std::string_view(bytes_).substr(entry.offset + entry.textBytes, entry.tieBreakBytes);
    }

    std::string bytes_;
    std::vector<Entry> entries_;
};

}  // namespace sv::engine

// The handle, in the slot order the system defines.
struct SvPlaylist {
    hArray lines;  // PlLine items
    hStrList names;
    hStrList descs;
    hStrList infos;
    sv::engine::SortKeys* sortKeys;
    std::vector<std::string>* visited;  // resolved names of the branches being expanded
    std::vector<int32_t>* sortIndex;
};

namespace sv::engine {

inline constexpr char kPlaylistTag[] = "Playlist";

// Composite flags of the kinds of line the engine makes.
inline constexpr int32_t kFolderFlags = flFolder | flBranch;         // 0x408
inline constexpr int32_t kPlaylistFlags = flPlaylist | flBranch;     // 0x404
inline constexpr int32_t kS3UFlags = flS3U | flPlaylist | flBranch;  // 0x10404
inline constexpr int32_t kCDDriveFlags = flCD | flFolder;            // 0x88
inline constexpr int32_t kCDListFlags = flCDList | flBranch;         // 0x600
inline constexpr int32_t kCDDiscFlags = flCDDisc | flBranch | flCD;  // 0x2480
inline constexpr int32_t kGroupFlags = flGroup | flBranch;           // 0x410

// plAddFile option: only the contents, not the branch line.
inline constexpr int32_t kAddContentsOnly = 0x1;

// Sort types.
inline constexpr int32_t kSortKeyMask = 0xFFFF;
inline constexpr int32_t kSortFoldersFirst = 0x10000;
inline constexpr int32_t kSortPlainFirst = 0x40000;
inline constexpr int32_t kSortIgnoreNumber = 0x80000;
enum SortKeyKind : int32_t {
    kKeyFileName = 0,
    kKeyPath = 1,
    kKeyTitle = 2,
    kKeyReverse = 3,
    kKeyShuffle = 4,
    kKeyArtist3 = 10,
    kKeyTitle3 = 11,
    kKeyAlbum3 = 12,
    kKeyYear3 = 13,
    kKeyTrack3 = 16,
};

// ---- Handles ---------------------------------------------------------------

struct PlaylistDeleter {
    void operator()(SvPlaylist* pl) const { freePlaylist(pl); }
};
using PlaylistPtr = std::unique_ptr<SvPlaylist, PlaylistDeleter>;

inline PlaylistPtr newPlaylist() {
    return PlaylistPtr(createPlaylist(0));
}

// Points a working slot at an operation's local state for as long as it lives.
template <class T>
class WorkingSlot {
  public:
    WorkingSlot(T*& slot, T& state) : slot_(slot) { slot_ = &state; }
    ~WorkingSlot() { slot_ = nullptr; }
    WorkingSlot(const WorkingSlot&) = delete;
    WorkingSlot& operator=(const WorkingSlot&) = delete;

  private:
    T*& slot_;
};

// ---- Lines -----------------------------------------------------------------

// level + delta, held inside int32.
inline int32_t shiftedLevel(int32_t level, int64_t delta) {
    const int64_t shifted = level + delta;
    return static_cast<int32_t>(shifted < INT32_MIN   ? INT32_MIN
                                : shifted > INT32_MAX ? INT32_MAX
                                                      : shifted);
}

int32_t lineCount(const SvPlaylist& pl);
bool validIndex(const SvPlaylist& pl, int32_t index);
PlLine& lineAt(const SvPlaylist& pl, int32_t index);
// The texts of a valid line; "" for a nil item.
std::string_view nameAt(const SvPlaylist& pl, int32_t index);
std::string_view descAt(const SvPlaylist& pl, int32_t index);

// Before `position`; a position outside the playlist appends. Returns the index.
// The texts may point into the playlist itself.
int32_t insertLine(SvPlaylist& pl, int32_t position, const PlLine& line, const char* name,
                   const char* desc, const char* info);

// One past the last line of the branch of line index.
int32_t branchEnd(const SvPlaylist& pl, int32_t index);
void deleteLines(SvPlaylist& pl, int32_t first, int32_t n);
// Copies source lines first .. first + n - 1 before position (-1 appends).
void insertRange(SvPlaylist& destination, int32_t position, const SvPlaylist& source, int32_t first,
                 int32_t n, int32_t levelDelta);

// ---- Names -----------------------------------------------------------------

// The checkCDA decoder's kind of a CD path, 0 when it is none (cd_path_kind.cpp).
int32_t cdPathKind(std::string_view name);
int32_t flagsOfName(std::string_view name);
bool isPlaylistExtension(std::string_view name);

// The folder lister and a minimal playlist reader behind plAddFile until the
// playlist-files work provides plLoad: 0 loaded, 4 no such file, 9 unreadable.
int32_t loadIntoPlaylist(Playlist pl, std::string_view name, int32_t options);

// ---- Sorting and finding ---------------------------------------------------

// The collation (collation.cpp): lowerCase(text) appended to out, and
// lowerCase(text) compared bytewise with an already lower-cased text (<0, 0, >0).
void appendLowered(std::string& out, std::string_view text);
int compareLowered(std::string_view text, std::string_view lowered);

// Appends the key of line index for a sort type (keys 0..2 and 10..16,
// modifiers applied).
void addSortKey(SortKeys& keys, const SvPlaylist& pl, int32_t index, int32_t sortType);
// "07 - Song" and "07. Song" -> "Song"; text not starting with a digit is kept.
std::string_view stripLeadingNumber(std::string_view text);
// Seeds the generator of the shuffle (key 4); it starts from std::random_device.
void seedPlaylistRandom(uint32_t seed);

// ---- Boundary --------------------------------------------------------------

// Runs an exported function's body; an exception is reported on the debug
// output and never crosses the library's boundary.
template <class Result, class Body>
Result guarded(std::string_view name, Result fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        reportException(name, error);
    } catch (...) {
        reportUnknownException(name);
    }
    return fallback;
}

template <class Body>
void guarded(std::string_view name, Body&& body) noexcept {
    guarded(name, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace sv::engine
