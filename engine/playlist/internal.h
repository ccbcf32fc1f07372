// What the playlist files share: the handle's record, line access that keeps
// the four containers in step, the playlist files' readers, writers and
// cache, and the internal entry points the tests reach.
//
// Rules kept here:
// - lines, names, descs and infos always hold the same number of items; every
//   change of the set or order of lines goes through all four together.
// - The working slots (sortKeys, visited, sortIndex) point at an operation's
//   local state only while that operation runs; between calls they are null.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/playlist_ptr.h"
#include "platform/boundary_guard.h"

namespace sv::engine {

class Collation;
const Collation& currentCollation();
// Room a key is made in, kept from key to key.
struct CollationScratch {
    std::u16string utf16;
    std::vector<uint8_t> key = std::vector<uint8_t>(512);
};
// Appends the collation key of prefix + text to out (collation.cpp).
void appendCollationKey(const Collation& collation, std::string& out, std::string_view prefix,
                        std::string_view text, CollationScratch& scratch);

// The sort keys of the entries of an index list, kept in one block of bytes so
// that comparing them walks memory in order. Each key is the collation key of
// its text (collation.cpp) and, as a separate tie-breaker, the collation key
// of the line's description, never one text joined by a space: "a b" must not
// fall between two lines named "a" whose descriptions differ, or plFind would
// see one name split in two. Keys compare bytewise.
class SortKeys {
  public:
    // Room for `count` keys of texts of about `textBytes` bytes in all. A
    // key is about twice its text (the collator's key, then the lowered
    // text); room that stays unused is never touched.
    SortKeys(size_t count, size_t textBytes) : collation_(currentCollation()) {
        entries_.reserve(count);
        bytes_.reserve(3 * textBytes);
    }

    // Appends the next entry: the key of group + text, then the key of the
    // tie-breaker.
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

    const Collation& collation_;  // one for all keys of a sort
    std::string bytes_;
    std::vector<Entry> entries_;
    CollationScratch scratch_;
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

using sv::PlaylistPtr;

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

// Room for a run of lines added at the end, as a playlist file is read: taken
// at once, and what the run did not use given back when it ends, so that the
// containers end as the single additions would have left them without moving
// at every step. `nameBytes` bounds the names' bytes, terminators included.
class AppendRun {
  public:
    AppendRun(SvPlaylist& pl, int64_t lines, int64_t nameBytes);
    ~AppendRun();
    AppendRun(const AppendRun&) = delete;
    AppendRun& operator=(const AppendRun&) = delete;

  private:
    struct ListCapacities {
        int32_t index;
        int32_t storage;
    };
    SvPlaylist& pl_;
    int32_t linesCapacity_;
    ListCapacities names_, descs_, infos_;
};

// One past the last line of the branch of line index.
int32_t branchEnd(const SvPlaylist& pl, int32_t index);
void deleteLines(SvPlaylist& pl, int32_t first, int32_t n);
// Copies source lines first .. first + n - 1 before position (-1 appends).
void insertRange(SvPlaylist& destination, int32_t position, const SvPlaylist& source, int32_t first,
                 int32_t n, int32_t levelDelta);

// ---- Names -----------------------------------------------------------------

int32_t flagsOfName(std::string_view name);
bool isPlaylistExtension(std::string_view name);

// ---- Playlist files --------------------------------------------------------

// Results of plLoad and plSave.
inline constexpr int32_t kFileDone = 0;
inline constexpr int32_t kFileMissing = 4;
inline constexpr int32_t kFileNotHandled = 9;

// plLoad options.
inline constexpr int32_t kLoadBinaryStream = 0x2;
inline constexpr int32_t kLoadNoCache = 0x800;
// plSave options.
inline constexpr int32_t kSaveBinaryStream = 0x1;
inline constexpr int32_t kSaveQuietly = 0x400;

// The name buffers of the interface hold 260 bytes: 259 and the terminator.
inline constexpr size_t kNameBufferSize = SV_PL_NAME_SIZE;
inline constexpr size_t kNameMaxBytes = kNameBufferSize - 1;

// plLoad (load.cpp): hook, directory cache, folder lister, text readers.
int32_t loadPlaylist(SvPlaylist& pl, std::string_view name, int32_t options);

// The removable medium that holds a name (directory_cache.cpp): its volume
// serial and where it is mounted now. The probe answers for optical media
// only; tests replace it with a fake medium (an empty function restores it).
struct Medium {
    uint32_t serial = 0;
    std::string mountPoint;
};
using MediumProbe = std::function<std::optional<Medium>(std::string_view name)>;
std::optional<Medium> mediumOf(std::string_view name);
void setMediumProbeForTest(MediumProbe probe);
// The name below the medium's mount point ("" for the mount point itself,
// normalised); nothing when it is not on the medium.
std::optional<std::string> nameOnMedium(std::string_view name, const Medium& medium);

// The directory cache of removable media (directory_cache.cpp). Lookup fills
// the playlist and says whether the name was cached; store adds an entry
// once, never replacing one. Both do nothing for names off a medium.
bool lookupDirectoryCache(SvPlaylist& pl, std::string_view name, const Medium& medium);
void storeInDirectoryCache(SvPlaylist& pl, std::string_view name, const Medium& medium);
// The cache file of a medium: <cddbDir>/rmedia/<serial as %8.8x>/dircache.
std::string directoryCachePath(uint32_t serial);
// Where stores go when the user cannot write the one above:
// <per-user directory>/cddb/rmedia/<serial as %8.8x>/dircache.
std::string perUserDirectoryCachePath(uint32_t serial);

// One cache file (directory_cache_file.cpp). Reading fills the playlist from
// the first entry of the name whose stream reads whole, skipping damaged
// ones; adding appends an entry unless the name has a readable one already,
// and says whether the file holds it now.
bool readCacheEntry(SvPlaylist& pl, const std::string& cachePath, std::string_view entryName);
bool addCacheEntry(const std::string& cachePath, std::string_view entryName,
                   std::string_view stream);

// The folder lister (folder_lister.cpp): a folder's own playlist (autorun.inf,
// or cdAutoOpen on a medium's root) or its visible supported entries.
int32_t listFolder(SvPlaylist& pl, std::string_view folder, int32_t options);

// autorun.inf (autorun.cpp): the "Playlist" value of section "Sonvel" when it
// is a plain file name of a regular file in that folder; `entries` are the
// folder's own file names, so names match without regard to case.
std::optional<std::string> autorunPlaylist(std::string_view folder,
                                           const std::vector<std::string>& entries);
// The first of the cdAutoOpen names ("playlist.m3u|cd.m3u") that the folder holds.
std::optional<std::string> autoOpenPlaylist(std::string_view folder,
                                            const std::vector<std::string>& entries);
// The entry of `entries` that equals a plain file name without regard to case
// (an exact match first); nothing for names with separators, "." or "..".
std::optional<std::string> plainEntryNamed(std::string_view name,
                                           const std::vector<std::string>& entries);

// The target of a link (links.cpp): a symbolic link's target made absolute;
// Windows shortcut files are not read (a debug line says so).
std::optional<std::string> linkTarget(std::string_view name);

// Relative names (relative_names.cpp). Both results fit kNameMaxBytes and are
// cut on a character boundary.
std::string makeRelative(std::string_view playlistFile, std::string_view entry);
std::string decodeRelative(std::string_view playlistFile, std::string_view stored);

// File kinds (file_kinds.cpp).
bool isFolderName(std::string_view name);

// Files that come from outside (playlists, autorun.inf) are read only when
// they are regular files of at most this size.
inline constexpr size_t kTextFileMaxBytes = size_t{64} << 20;

// Text encodings of playlist files (text_encoding.cpp).
// The language of the user's locale (LC_ALL, LC_CTYPE or LANG, first set
// wins): "ru" of "ru_RU.UTF-8".
std::string_view userLanguage();
// The file's text without its byte-order mark; UTF-16 is converted to UTF-8
// into `storage`, which the result then points into.
std::string_view playlistFileText(std::string_view bytes, std::string& storage);
// The iconv name of the code page of lines that are not UTF-8: "plcodepage",
// else CP1251 for a Cyrillic Windows locale, else CP1252.
std::string legacyCodePage();

// OEM text (oem_text.cpp): detection is armed for a Russian locale with
// "autoOemCvt" on; a line counts as OEM when it is not valid UTF-8 and holds
// a byte of 0x80..0xA7 or 0xA9..0xAF; only such lines are converted (CP866).
bool oemDetectionArmed();
bool looksLikeOemLine(std::string_view line);
std::string oemLineToUtf8(std::string_view line);

// The text formats (m3u.cpp, pls.cpp, aap.cpp, s3u.cpp), chosen by extension.
struct TextFormat {
    // One trimmed, non-empty line of the file.
    void (*readLine)(SvPlaylist& pl, std::string_view line, std::string_view playlistFile);
    std::string_view header;  // lines ending with CR LF
    // The written line of line `index`, without its line end; rel is its name
    // as makeRelative gives it.
    void (*writeLine)(std::string& out, const SvPlaylist& pl, int32_t index, std::string_view rel);
    bool countTrailer;  // "NumberOfEntries=" + the line count
};
extern const TextFormat kM3uFormat;
extern const TextFormat kPlsFormat;
extern const TextFormat kAapFormat;
extern const TextFormat kS3uFormat;
const TextFormat& textFormatOf(std::string_view name);

// What the formats share (text_files.cpp).
// Appends an entry line: name = decodeRelative, flags of the name + flFromList.
void addEntryLine(SvPlaylist& pl, std::string_view playlistFile, std::string_view stored,
                  int32_t extraFlags = 0, int32_t level = 0);
// "key = value" split at the first '=', both trimmed; nothing without '='.
struct KeyValue {
    std::string_view key;
    std::string_view value;
};
std::optional<KeyValue> splitKeyValue(std::string_view line);
std::string_view trimmedLine(std::string_view text);
// Whether the key starts with `prefix` (lower case) without regard to ASCII case.
bool keyStartsWith(std::string_view key, std::string_view prefix);
// Parses a file's bytes into the playlist (OEM detection when armed).
void readPlaylistText(SvPlaylist& pl, std::string_view playlistFile, std::string_view bytes,
                      const TextFormat& format, bool oemArmed);
// The file's bytes as the writer stores them.
std::string playlistText(const SvPlaylist& pl, std::string_view playlistFile,
                         const TextFormat& format);

// The binary playlist stream (binary_stream.cpp) at an fd's position.
// Reading validates everything: a wrong magic leaves the playlist as it was,
// any other damage leaves it empty.
bool writePlaylistStream(SvPlaylist& pl, int fd);
bool readPlaylistStream(SvPlaylist& pl, int fd);
// The stream as bytes in memory: written once into an anonymous in-memory
// file and read through a mapping of it, so a long playlist is not copied
// again on its way to a file.
class PlaylistStreamBytes {
  public:
    static std::optional<PlaylistStreamBytes> of(SvPlaylist& pl);
    PlaylistStreamBytes(PlaylistStreamBytes&& other) noexcept;
    PlaylistStreamBytes& operator=(PlaylistStreamBytes&&) = delete;
    ~PlaylistStreamBytes();
    std::string_view view() const { return {data_, size_}; }

  private:
    PlaylistStreamBytes(const char* data, size_t size) : data_(data), size_(size) {}
    const char* data_;
    size_t size_;
};

// ---- Sorting and finding ---------------------------------------------------

// The collation of sorting and finding (collation.cpp). The process uses the
// user's locale ("sv_SE" of LC_COLLATE, else of LC_ALL, LC_COLLATE or LANG;
// the root collation for C and POSIX) until setCollationLocale names another
// ICU locale ("" is the root).
std::string icuLocaleOf(std::string_view posixName);
std::string userCollationLocale();
void setCollationLocale(const std::string& icuLocale);

// A query compared with texts in the order of their collation keys, without
// building the keys. The query's text must outlive it.
class CollatedQuery {
  public:
    explicit CollatedQuery(std::string_view query);
    // <0, 0, >0 as `text` orders before, with or after the query.
    int compare(std::string_view text) const;

  private:
    const Collation& collation_;
    std::string_view query_;
    std::string lowered_;
};

// The collation's last level (lowered_text.cpp): lowerCase(text) appended to
// out, and lowerCase(text) compared bytewise with an already lower-cased text
// (<0, 0, >0).
void appendLowered(std::string& out, std::string_view text);
int compareLowered(std::string_view text, std::string_view lowered);

// Appends the key of line index for a sort type (keys 0..2 and 10..16,
// modifiers applied).
void addSortKey(SortKeys& keys, const SvPlaylist& pl, int32_t index, int32_t sortType);
// "07 - Song" and "07. Song" -> "Song"; text not starting with a digit is kept.
std::string_view stripLeadingNumber(std::string_view text);
// Seeds the generator of the shuffle (key 4); it starts from std::random_device.
void seedPlaylistRandom(uint32_t seed);

}  // namespace sv::engine
