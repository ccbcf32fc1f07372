#include "app/controls/editor_drag_record.h"

#include <algorithm>
#include <cstring>

namespace sv::controls {
namespace {

constexpr std::size_t kEditorIdOffset = 8;
constexpr std::size_t kListIdOffset = 12;
constexpr std::size_t kFirstSelectedOffset = 16;
static_assert(kFirstSelectedOffset + 4 == kEditorDragRecordSize);

void putInt32(std::vector<std::byte>& block, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) block[offset + i] = std::byte((bits >> (8 * i)) & 0xFF);
}

std::int32_t getInt32(std::span<const std::byte> block, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::to_integer<std::uint32_t>(block[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

}  // namespace

std::vector<std::byte> encodeEditorDragRecord(const EditorDragRecord& record) {
    std::vector<std::byte> block(kEditorDragRecordSize, std::byte{0});
    std::memcpy(block.data(), kEditorDragSignature.data(), kEditorDragSignature.size());
    putInt32(block, kEditorIdOffset, record.editorId);
    putInt32(block, kListIdOffset, record.listId);
    putInt32(block, kFirstSelectedOffset, record.firstSelected);
    return block;
}

std::optional<EditorDragRecord> decodeEditorDragRecord(std::span<const std::byte> block) {
    if (block.size() != kEditorDragRecordSize) return std::nullopt;
    const auto signature = block.first(kEditorDragSignature.size());
    if (!std::equal(signature.begin(), signature.end(), kEditorDragSignature.begin(),
                    [](std::byte b, char c) { return b == std::byte(c); }))
        return std::nullopt;
    return EditorDragRecord{getInt32(block, kEditorIdOffset), getInt32(block, kListIdOffset),
                            getInt32(block, kFirstSelectedOffset)};
}

}  // namespace sv::controls
