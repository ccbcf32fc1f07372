/*
 * Encodes and decodes the editor's fixed-size drag record. It holds the editor signature, then the
 * editor id, the list id and the first selected index, written as little-endian int32s at offsets
 * 8, 12 and 16 with the shared record helpers.
 */
#include "app/controls/editor_drag_record.h"

#include <algorithm>
#include <cstring>

#include "app/controls/drag_record.h"

namespace sv::controls {
namespace {

constexpr std::size_t kEditorIdOffset = 8;
constexpr std::size_t kListIdOffset = 12;
constexpr std::size_t kFirstSelectedOffset = 16;
// The last field ends the block, so kEditorDragRecordSize must be 20.
static_assert(kFirstSelectedOffset + 4 == kEditorDragRecordSize);

}  // namespace

std::vector<std::byte> encodeEditorDragRecord(const EditorDragRecord& record) {
    std::vector<std::byte> block(kEditorDragRecordSize, std::byte{0});
    std::memcpy(block.data(), kEditorDragSignature.data(), kEditorDragSignature.size());
    putRecordInt32(block, kEditorIdOffset, record.editorId);
    putRecordInt32(block, kListIdOffset, record.listId);
    putRecordInt32(block, kFirstSelectedOffset, record.firstSelected);
    return block;
}

std::optional<EditorDragRecord> decodeEditorDragRecord(std::span<const std::byte> block) {
    // A block of any other length, a list item's 1552-byte record included, is refused.
    if (block.size() != kEditorDragRecordSize) return std::nullopt;
    const auto signature = block.first(kEditorDragSignature.size());
    // The signature's bytes are compared with its characters one by one. The int32 fields are
    // taken as they are.
    if (!std::equal(signature.begin(), signature.end(), kEditorDragSignature.begin(),
                    [](std::byte b, char c) { return b == std::byte(c); }))
        return std::nullopt;
    return EditorDragRecord{recordInt32(block, kEditorIdOffset), recordInt32(block, kListIdOffset),
                            recordInt32(block, kFirstSelectedOffset)};
}

}  // namespace sv::controls
