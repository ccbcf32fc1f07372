// An editor's state file (see app/core/state_files.h for how the files are
// named, written atomically and read back). After the 8-byte magic, which
// state_files.h writes and strips, the record (offsets within the file,
// little-endian):
//   8    4    left            12   4   top
//   16   4    width           20   4   height
//   24   4    height before roll-up
//   28   1    rolled up (0 or 1)
//   29   1    owns its playlist (0 or 1)
//   30   512  window title, zero-terminated
//   542  4    index of the first selected line, -1 for none
//   546  4    index of the top visible line
//   550  1    modified (0 or 1)
//   551  ...  only for an owned playlist: its binary playlist stream
//
// The file is outside input (a user may edit or damage it): decoding never
// trusts a size, a flag or an index it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/playlist_ptr.h"

namespace sv::app {

inline constexpr std::size_t kEditorRecordSize = 551;  // magic included
inline constexpr std::size_t kEditorTitleSize = 512;   // terminator included

struct EditorState {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t normalHeight = 0;  // the height before roll-up
    bool rolledUp = false;
    bool ownsPlaylist = false;
    std::string title;  // cut to 511 bytes on a character boundary when written
    int32_t firstSelected = -1;
    int32_t topIndex = 0;
    bool modified = false;
};

// The bytes after the magic: the record and, when state.ownsPlaylist, the
// playlist's stream. Nothing when the stream cannot be written (the caller
// then keeps the editor's old file).
std::optional<std::string> encodeEditorState(const EditorState& state, Playlist owned);

struct RestoredEditorState {
    EditorState state;
    PlaylistPtr playlist;  // the owned playlist; null when the editor shows the current one
};

// The state `bytes` (after the magic) hold, or nothing when the record is
// short, or the editor owns a playlist whose stream does not load into a
// playlist with a branch as line 0. The indexes are clamped to the lines of
// the owned playlist, or to `currentPlaylistLines` when it shows the current
// playlist: the selection to -1 .. lines - 1 (-1 for an empty playlist), the
// top line to 0 .. lines - 1 (0 for an empty one).
std::optional<RestoredEditorState> decodeEditorState(std::string_view bytes,
                                                     int32_t currentPlaylistLines);

}  // namespace sv::app
