/*
 * Converts an editor's saved state to and from the bytes of its state file. Encoding zero-fills a
 * fixed record and writes the fields at offsets counted from the end of the magic. For an owned
 * playlist, the engine saves the playlist into a memory file whose contents are appended. Decoding
 * checks the record size and each flag byte and reads the fields back. It loads any owned playlist
 * the same way, then clamps the saved indexes to the line count.
 */
#include "app/windows/playlist_editor/editor_state_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "app/controls/drag_record.h"
#include "app/core/state_files.h"

namespace sv::app {

namespace {

// Offsets within the bytes after the magic (file offset - 8).
constexpr std::size_t kMagicSize = kEditorMagic.size();
// Each offset is the file offset minus the magic's size; with the 8-byte magic, left is at 0 and
// the title at 22.
constexpr std::size_t kLeft = 8 - kMagicSize;
constexpr std::size_t kTop = 12 - kMagicSize;
constexpr std::size_t kWidth = 16 - kMagicSize;
constexpr std::size_t kHeight = 20 - kMagicSize;
constexpr std::size_t kNormalHeight = 24 - kMagicSize;
constexpr std::size_t kRolledUp = 28 - kMagicSize;
constexpr std::size_t kOwnsPlaylist = 29 - kMagicSize;
constexpr std::size_t kTitle = 30 - kMagicSize;
constexpr std::size_t kFirstSelected = 542 - kMagicSize;
constexpr std::size_t kTopIndex = 546 - kMagicSize;
constexpr std::size_t kModified = 550 - kMagicSize;
constexpr std::size_t kRecordSize = kEditorRecordSize - kMagicSize;
// These checks tie the layout together: the title runs exactly up to the selection index, and the
// modified flag is the record's last byte.
static_assert(kTitle + kEditorTitleSize == kFirstSelected);
static_assert(kModified + 1 == kRecordSize);

// A memory file for the engine's descriptor-based stream calls; closed when
// it goes.
class MemoryFile {
  public:
    // The in-memory file gives the engine's descriptor-based calls a handle without a disk file; a
    // failed create leaves fd_ negative, which callers check.
    MemoryFile() : fd_(memfd_create("sonvel-editor-state", MFD_CLOEXEC)) {}
    ~MemoryFile() {
        if (fd_ >= 0) close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int fd() const { return fd_; }
    // Writing leaves the offset at the end, so it must return to the start before the engine loads
    // or the bytes are read back.
    bool rewind() const { return lseek(fd_, 0, SEEK_SET) == 0; }

    bool write(std::string_view bytes) const {
        // write() may take only part of the bytes; the loop sends the rest and gives up on an
        // error or a zero-byte write.
        while (!bytes.empty()) {
            const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
            if (done <= 0) return false;
            bytes.remove_prefix(std::size_t(done));
        }
        return true;
    }

    bool readAll(std::string& out) const {
        char chunk[65536];
        for (;;) {
            const ssize_t done = ::read(fd_, chunk, sizeof chunk);
            if (done < 0) return false;
            if (done == 0) return true;
            // The loop appends instead of replacing, so encodeEditorState gets the stream after
            // the record already in out.
            out.append(chunk, std::size_t(done));
        }
    }

  private:
    int fd_;
};

std::span<const std::byte> bytesOf(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

// A 0 or 1 byte as a flag; nothing for any other value.
std::optional<bool> flagAt(std::string_view record, std::size_t offset) {
    // Offsets are record-relative; the caller checks the size covers the record before any lookup.
    const auto byte = static_cast<unsigned char>(record[offset]);
    if (byte > 1) return std::nullopt;
    return byte == 1;
}

// The loaded playlist when the stream holds one whose line 0 is a branch
// (the playlist's own line); a damaged stream loads partly or not at all.
PlaylistPtr loadOwnedPlaylist(std::string_view stream) {
    MemoryFile file;
    if (file.fd() < 0 || !file.write(stream) || !file.rewind()) return nullptr;
    PlaylistPtr playlist(createPlaylist(0));
    // The engine's load reports success as 1; any other result rejects the stream.
    if (!playlist || plLoadFromHandle(playlist.get(), file.fd()) != 1) return nullptr;
    if (plGetCount(playlist.get()) < 1 || !(plGetRec(playlist.get(), 0)->flags & flBranch))
        return nullptr;
    return playlist;
}

void clampIndexes(EditorState& state, int32_t lines) {
    lines = std::max(lines, int32_t{0});
    // A negative selection or an empty playlist means no selection; otherwise 9 with 5 lines
    // becomes 4.
    if (state.firstSelected < 0 || lines == 0)
        state.firstSelected = -1;
    else
        state.firstSelected = std::min(state.firstSelected, lines - 1);
    // The top index is 0 for an empty playlist, otherwise within 0 .. lines - 1, so -3 becomes 0.
    state.topIndex = std::clamp(state.topIndex, int32_t{0}, std::max(lines - 1, int32_t{0}));
}

}  // namespace

std::optional<std::string> encodeEditorState(const EditorState& state, Playlist owned) {
    // The zero fill gives the title its padding and terminator.
    std::vector<std::byte> record(kRecordSize, std::byte{0});
    controls::putRecordInt32(record, kLeft, state.left);
    controls::putRecordInt32(record, kTop, state.top);
    controls::putRecordInt32(record, kWidth, state.width);
    controls::putRecordInt32(record, kHeight, state.height);
    controls::putRecordInt32(record, kNormalHeight, state.normalHeight);
    record[kRolledUp] = std::byte(state.rolledUp ? 1 : 0);
    record[kOwnsPlaylist] = std::byte(state.ownsPlaylist ? 1 : 0);
    const std::string title = controls::cutToCharacterBoundary(
        std::string_view(state.title.c_str()), kEditorTitleSize - 1);
    std::memcpy(record.data() + kTitle, title.data(), title.size());
    controls::putRecordInt32(record, kFirstSelected, state.firstSelected);
    controls::putRecordInt32(record, kTopIndex, state.topIndex);
    record[kModified] = std::byte(state.modified ? 1 : 0);

    std::string bytes(reinterpret_cast<const char*>(record.data()), record.size());
    // An editor on the current playlist stores the record alone.
    if (!state.ownsPlaylist) return bytes;
    MemoryFile file;
    // A missing playlist or any failed step drops the whole encoding, so the caller keeps the old
    // file.
    if (!owned || file.fd() < 0 || plSaveToHandle(owned, file.fd()) != 1 || !file.rewind() ||
        !file.readAll(bytes))
        return std::nullopt;
    return bytes;
}

std::optional<RestoredEditorState> decodeEditorState(std::string_view bytes,
                                                     int32_t currentPlaylistLines) {
    // Anything after the record is read only for an owned playlist.
    if (bytes.size() < kRecordSize) return std::nullopt;
    const auto record = bytesOf(bytes.substr(0, kRecordSize));
    const auto rolledUp = flagAt(bytes, kRolledUp);
    const auto owns = flagAt(bytes, kOwnsPlaylist);
    const auto modified = flagAt(bytes, kModified);
    // A flag byte other than 0 or 1 marks the record as damaged.
    if (!rolledUp || !owns || !modified) return std::nullopt;

    RestoredEditorState restored;
    EditorState& state = restored.state;
    state.left = controls::recordInt32(record, kLeft);
    state.top = controls::recordInt32(record, kTop);
    state.width = controls::recordInt32(record, kWidth);
    state.height = controls::recordInt32(record, kHeight);
    state.normalHeight = controls::recordInt32(record, kNormalHeight);
    state.rolledUp = *rolledUp;
    state.ownsPlaylist = *owns;
    const std::string_view titleField = bytes.substr(kTitle, kEditorTitleSize);
    // The title ends at its first zero byte; with none, all 512 bytes are cut to 511 on a
    // character boundary.
    state.title = controls::cutToCharacterBoundary(titleField.substr(0, titleField.find('\0')),
                                                   kEditorTitleSize - 1);
    state.firstSelected = controls::recordInt32(record, kFirstSelected);
    state.topIndex = controls::recordInt32(record, kTopIndex);
    state.modified = *modified;

    int32_t lines = currentPlaylistLines;
    if (state.ownsPlaylist) {
        restored.playlist = loadOwnedPlaylist(bytes.substr(kRecordSize));
        // An owned editor whose playlist does not load is rejected as a whole.
        if (!restored.playlist) return std::nullopt;
        // The indexes are then clamped to the owned playlist's count instead of the current
        // playlist's.
        lines = plGetCount(restored.playlist.get());
    }
    clampIndexes(state, lines);
    return restored;
}

}  // namespace sv::app
