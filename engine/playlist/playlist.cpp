// The playlist handle, its lines and their texts: creating and freeing,
// adding, inserting, deleting, reading and replacing single lines.
//
// Rules kept here:
// - Every change of the set of lines goes to the record array and the three
//   string lists together, so item i of each always belongs to line i.
// - An index outside the playlist is ignored: nothing changes, a getter gives
//   null (records) or "" (texts). Text getters never return null.
// - Texts and records handed in may point into the playlist itself (a name
//   set from plGetName of another line); the containers set such bytes aside
//   before they move.
#include <cstring>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/container_core.h"
#include "platform/export.h"

namespace sv::engine {

namespace {

// Every text here is stored through the zero-terminated text calls, so the
// stored length less its terminator is the text's length.
std::string_view textAt(hStrList list, int32_t index) {
    // slGetBuf gives the stored bytes and their count; a null buffer or a count of zero or less
    // reads as the empty text.
    int32_t length = 0;
    const auto* bytes = static_cast<const char*>(slGetBuf(list, index, &length));
    if (!bytes || length <= 0) return {};
    const auto stored = static_cast<size_t>(length);
    // Example: "abc" is stored as the 4 bytes a, b, c and a zero, so the view covers the first 3
    // bytes.
    if (bytes[stored - 1] == '\0') return std::string_view(bytes, stored - 1);
    // If the last stored byte is not zero, strnlen stops at the first zero or at the stored count,
    // so the view never reaches past the buffer.
    return std::string_view(bytes, strnlen(bytes, stored));
}

const char* textOrEmpty(const char* text) {
    return text ? text : "";
}

}  // namespace

int32_t lineCount(const SvPlaylist& pl) {
    return aCount(pl.lines);
}

// Valid indexes run from 0 to count - 1; an empty playlist has none.
bool validIndex(const SvPlaylist& pl, int32_t index) {
    return index >= 0 && index < lineCount(pl);
}

// Does no bounds check of its own; plGetRec tests validIndex before calling it.
PlLine& lineAt(const SvPlaylist& pl, int32_t index) {
    return *static_cast<PlLine*>(aGet(pl.lines, index));
}

std::string_view nameAt(const SvPlaylist& pl, int32_t index) {
    return textAt(pl.names, index);
}
std::string_view descAt(const SvPlaylist& pl, int32_t index) {
    return textAt(pl.descs, index);
}

int32_t insertLine(SvPlaylist& pl, int32_t position, const PlLine& line, const char* name,
                   const char* desc, const char* info) {
    // Any position outside the lines appends. Example: with 5 lines, position 7 or -1 gives at =
    // 5.
    const int32_t at = validIndex(pl, position) ? position : lineCount(pl);
    // The same index goes to all four containers, so the record and its three texts stay aligned.
    aInsert(pl.lines, at, &line);
    slInsert(pl.names, at, name);
    slInsert(pl.descs, at, desc);
    slInsert(pl.infos, at, info);
    return at;
}

// Records each container's capacities before reserving room for `lines` more lines. Names get
// nameBytes plus kBodyLengthBytes per line; descriptions and infos get index room but 0 storage
// bytes.
AppendRun::AppendRun(SvPlaylist& pl, int64_t lines, int64_t nameBytes)
    : pl_(pl),
      linesCapacity_(pl.lines->capacityBytes),
      names_{pl.names->indexCapacity, pl.names->storageCapacity},
      descs_{pl.descs->indexCapacity, pl.descs->storageCapacity},
      infos_{pl.infos->indexCapacity, pl.infos->storageCapacity} {
    reserveArrayAppends(*pl.lines, lines);
    reserveListAppends(*pl.names, lines, nameBytes + lines * kBodyLengthBytes);
    reserveListAppends(*pl.descs, lines, 0);
    reserveListAppends(*pl.infos, lines, 0);
}

// Passes the capacities recorded at construction to the trim calls, one call per container.
AppendRun::~AppendRun() {
    trimArrayReserve(*pl_.lines, linesCapacity_);
    trimListReserve(*pl_.names, names_.index, names_.storage);
    trimListReserve(*pl_.descs, descs_.index, descs_.storage);
    trimListReserve(*pl_.infos, infos_.index, infos_.storage);
}

void deleteLines(SvPlaylist& pl, int32_t first, int32_t n) {
    // The sum is taken in 64 bits: first = 2,000,000,000 and n = 500,000,000 would overflow int32.
    // A range that runs past the end is not clipped; it deletes nothing.
    if (n <= 0 || first < 0 || int64_t{first} + n > lineCount(pl)) return;
    aDelGroup(pl.lines, first, n);
    slDelGroup(pl.names, first, n);
    slDelGroup(pl.descs, first, n);
    slDelGroup(pl.infos, first, n);
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT Playlist createPlaylist(int32_t /*reserved*/) {
    // The block carries kPlaylistTag and is released with _mfree in freePlaylist. Each record in
    // the line array is sizeof(PlLine) bytes.
    auto* pl = static_cast<SvPlaylist*>(mallocex(sizeof(SvPlaylist), engine::kPlaylistTag));
    pl->lines = aAlloc(sizeof(PlLine));
    pl->names = slAlloc();
    pl->descs = slAlloc();
    pl->infos = slAlloc();
    return pl;
}

extern "C" SV_EXPORT void freePlaylist(Playlist pl) {
    // The four containers are freed before the handle because the handle holds their pointers.
    if (!pl) return;
    aFree(pl->lines);
    slFree(pl->names);
    slFree(pl->descs);
    slFree(pl->infos);
    _mfree(pl);
}

// Empties every container but keeps the handle and its containers for reuse.
extern "C" SV_EXPORT void plClear(Playlist pl) {
    if (!pl) return;
    aClear(pl->lines);
    slClear(pl->names);
    slClear(pl->descs);
    slClear(pl->infos);
}

extern "C" SV_EXPORT void plCopy(Playlist destination, Playlist source) {
    // Copying a playlist onto itself is skipped entirely.
    if (!destination || !source || destination == source) return;
    aCopy(destination->lines, source->lines);
    slCopy(destination->names, source->names);
    slCopy(destination->descs, source->descs);
    slCopy(destination->infos, source->infos);
}

extern "C" SV_EXPORT int32_t plGetCount(Playlist pl) {
    // A null handle counts as an empty playlist.
    return pl ? engine::lineCount(*pl) : 0;
}

extern "C" SV_EXPORT int32_t plAddLine(Playlist pl, const PlLine* line, const char* name,
                                       const char* desc, const char* info) {
    // Returns the index aAdd gives the new record; the three texts are appended at that same
    // position.
    if (!pl) return -1;
    const int32_t index = aAdd(pl->lines, line);
    slAdd(pl->names, name);
    slAdd(pl->descs, desc);
    slAdd(pl->infos, info);
    return index;
}

extern "C" SV_EXPORT void plInsLine(Playlist pl, int32_t index, const PlLine* line,
                                    const char* name, const char* desc, const char* info) {
    if (!pl) return;
    // A null record inserts a zero-initialized line, so the four containers still grow together.
    const PlLine zeroed{};
    engine::insertLine(*pl, index, line ? *line : zeroed, name, desc, info);
}

extern "C" SV_EXPORT void plDelLine(Playlist pl, int32_t index) {
    // Deleting as a one-line range lets deleteLines' range test ignore an index outside the
    // playlist.
    plDelRange(pl, index, 1);
}

extern "C" SV_EXPORT void plDelRange(Playlist pl, int32_t first, int32_t n) {
    if (pl) engine::deleteLines(*pl, first, n);
}

extern "C" SV_EXPORT void plGetLine(Playlist pl, int32_t index, PlLine** line, const char** name,
                                    const char** desc, const char** info) {
    // Each out-pointer is optional. For an index outside the playlist, the record comes back null
    // and the texts come back as "".
    if (line) *line = plGetRec(pl, index);
    if (name) *name = plGetName(pl, index);
    if (desc) *desc = plGetDesc(pl, index);
    if (info) *info = plGetInfo(pl, index);
}

extern "C" SV_EXPORT void plSetLine(Playlist pl, int32_t index, const PlLine* line,
                                    const char* name, const char* desc, const char* info) {
    // Each setter checks the handle on its own. plSetRec keeps the stored record when `line` is
    // null.
    plSetRec(pl, index, line);
    plSetName(pl, index, name);
    plSetDesc(pl, index, desc);
    plSetInfo(pl, index, info);
}

extern "C" SV_EXPORT PlLine* plGetRec(Playlist pl, int32_t index) {
    // A null handle or an invalid index gives null.
    return pl && engine::validIndex(*pl, index) ? &engine::lineAt(*pl, index) : nullptr;
}

extern "C" SV_EXPORT void plSetRec(Playlist pl, int32_t index, const PlLine* line) {
    // memmove rather than memcpy, because `line` may be the stored record itself, as returned by
    // plGetRec for the same index.
    if (PlLine* stored = plGetRec(pl, index); stored && line)
        std::memmove(stored, line, sizeof(PlLine));
}

extern "C" SV_EXPORT const char* plGetName(Playlist pl, int32_t index) {
    // A null from slGet, or a null handle, becomes "".
    return engine::textOrEmpty(pl ? slGet(pl->names, index) : nullptr);
}

extern "C" SV_EXPORT const char* plGetDesc(Playlist pl, int32_t index) {
    return engine::textOrEmpty(pl ? slGet(pl->descs, index) : nullptr);
}

extern "C" SV_EXPORT const char* plGetInfo(Playlist pl, int32_t index) {
    return engine::textOrEmpty(pl ? slGet(pl->infos, index) : nullptr);
}

extern "C" SV_EXPORT void plSetName(Playlist pl, int32_t index, const char* name) {
    // A null handle is ignored; the index is passed to slSet as given.
    if (pl) slSet(pl->names, index, name);
}

extern "C" SV_EXPORT void plSetDesc(Playlist pl, int32_t index, const char* desc) {
    if (pl) slSet(pl->descs, index, desc);
}

extern "C" SV_EXPORT void plSetInfo(Playlist pl, int32_t index, const char* info) {
    if (pl) slSet(pl->infos, index, info);
}
