/*
 * Encodes and decodes the fixed-size drag record. Encoding fills a zeroed block with the
 * signature, three text fields cut to fit beside their terminators, and two little-endian int32s.
 * Decoding checks the block's size, then the signature, then each terminator, before it builds a
 * record. cutToCharacterBoundary keeps every cut from splitting a UTF-8 sequence.
 */
#include "app/controls/drag_record.h"

#include <algorithm>
#include <cstring>

namespace sv::controls {
namespace {

// These asserts tie the offsets together: the data field ends the block, and the command field
// ends where the tag begins.
static_assert(kDragRecordDataOffset + 4 == kDragRecordSize);
static_assert(kDragRecordCommandOffset + kDragRecordTextSize == kDragRecordTagOffset);

constexpr std::size_t kSignatureSize = 8;

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

void putText(std::vector<std::byte>& block, std::size_t offset, std::string_view text) {
    // At most 511 bytes are copied, so the field's last byte stays zero and serves as the
    // terminator.
    const std::string cut = cutToCharacterBoundary(text, kDragRecordTextSize - 1);
    std::memcpy(block.data() + offset, cut.data(), cut.size());
    // The rest of the field, terminator included, is already zero.
}

// The zero-terminated text of a field, or nothing when the field holds no
// terminator.
std::optional<std::string> getText(std::span<const std::byte> block, std::size_t offset) {
    const auto field = block.subspan(offset, kDragRecordTextSize);
    const auto end = std::find(field.begin(), field.end(), std::byte{0});
    // A field holding no zero byte is refused rather than read past its end.
    if (end == field.end()) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(field.data()),
                       static_cast<std::size_t>(end - field.begin()));
}

}  // namespace

std::string cutToCharacterBoundary(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    // Back up to the lead byte of the sequence that would be split.
    while (end > 0 && isContinuationByte(text[end])) --end;
    return std::string(text.substr(0, end));
}

std::vector<std::byte> encodeDragRecord(const DragRecord& record) {
    std::vector<std::byte> block(kDragRecordSize, std::byte{0});
    // A signature shorter than eight bytes is left padded with zeros, and a longer one is cut.
    std::memcpy(block.data(), record.signature.data(),
                std::min(record.signature.size(), kSignatureSize));
    putText(block, kDragRecordFileOffset, record.file);
    putText(block, kDragRecordCaptionOffset, record.caption);
    putText(block, kDragRecordCommandOffset, record.command);
    putRecordInt32(block, kDragRecordTagOffset, record.tagNumber);
    putRecordInt32(block, kDragRecordDataOffset, record.data);
    return block;
}

std::optional<DragRecord> decodeDragRecord(std::span<const std::byte> block,
                                           std::string_view signature) {
    if (block.size() != kDragRecordSize) return std::nullopt;
    DragRecord record;
    // All eight bytes are read, zeros included, so an expected signature shorter than eight bytes
    // never matches.
    record.signature.assign(reinterpret_cast<const char*>(block.data()), kSignatureSize);
    // An empty `signature` accepts any first eight bytes.
    if (!signature.empty() && record.signature != signature) return std::nullopt;
    auto file = getText(block, kDragRecordFileOffset);
    auto caption = getText(block, kDragRecordCaptionOffset);
    auto command = getText(block, kDragRecordCommandOffset);
    if (!file || !caption || !command) return std::nullopt;
    record.file = std::move(*file);
    record.caption = std::move(*caption);
    record.command = std::move(*command);
    record.tagNumber = recordInt32(block, kDragRecordTagOffset);
    record.data = recordInt32(block, kDragRecordDataOffset);
    return record;
}

void putRecordInt32(std::vector<std::byte>& block, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Byte i holds bits 8i to 8i+7, lowest byte first. For example, -2 is 0xFFFFFFFE and is stored
    // as FE FF FF FF.
    for (int i = 0; i < 4; ++i) block[offset + i] = std::byte((bits >> (8 * i)) & 0xFF);
}

std::int32_t recordInt32(std::span<const std::byte> block, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::to_integer<std::uint32_t>(block[offset + i]) << (8 * i);
    // Casting the unsigned bits back to int32 turns FE FF FF FF into -2 again.
    return static_cast<std::int32_t>(bits);
}

}  // namespace sv::controls
