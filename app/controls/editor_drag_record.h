// The playlist editor's "PrivateData" drag block: offered beside the file
// list when lines are dragged out of an editor, so the main window can ask
// that editor to play them.
//
// Layout (little-endian, no padding, 20 bytes):
//   0   8  signature "SONVELPL", no terminator
//   8   4  the source editor's id in the editor registry (never a pointer:
//          any program can offer a block of this format)
//   12  4  the source list's id (informational)
//   16  4  index of the first selected line, -1 for none
//
// Decoding takes a block only when it is exactly 20 bytes long and starts
// with the signature. No Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sv::controls {

inline constexpr std::string_view kEditorDragSignature = "SONVELPL";
inline constexpr std::size_t kEditorDragRecordSize = 20;

struct EditorDragRecord {
    std::int32_t editorId = 0;
    std::int32_t listId = 0;
    std::int32_t firstSelected = -1;
};

std::vector<std::byte> encodeEditorDragRecord(const EditorDragRecord& record);

// The record a block holds, or nothing when the size or signature differ.
std::optional<EditorDragRecord> decodeEditorDragRecord(std::span<const std::byte> block);

}  // namespace sv::controls
