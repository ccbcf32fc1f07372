// The "PrivateData" drag record: the 1552-byte block a list offers beside
// the file list when one of its items is dragged out, and that other drags
// of the program carry with their own eight-byte signature.
//
// Layout (little-endian, no padding):
//   0    8    signature, no terminator ("SLISTITM" for a list item)
//   8    512  the file or text the drag carries, zero-terminated
//   520  512  the item's caption, zero-terminated
//   1032 512  the item's command, zero-terminated
//   1544 4    the item's tagNumber (int32)
//   1548 4    the item's data (int32)
//
// Encoding cuts each text to 511 bytes on a UTF-8 character boundary, so the
// terminator always fits and no character is split. Decoding trusts nothing:
// any program can put a block of this format on a drag, so a block is taken
// only when it is exactly 1552 bytes long and every text field holds its
// terminator. No Qt here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sv::controls {

// The MIME type that stands for the "PrivateData" clipboard format.
inline constexpr const char* kPrivateDataMime = "application/x-sonvel-private";
inline constexpr std::string_view kListItemSignature = "SLISTITM";

inline constexpr std::size_t kDragRecordSize = 1552;
inline constexpr std::size_t kDragRecordTextSize = 512;
inline constexpr std::size_t kDragRecordFileOffset = 8;
inline constexpr std::size_t kDragRecordCaptionOffset = 520;
inline constexpr std::size_t kDragRecordCommandOffset = 1032;
inline constexpr std::size_t kDragRecordTagOffset = 1544;
inline constexpr std::size_t kDragRecordDataOffset = 1548;

struct DragRecord {
    std::string signature{kListItemSignature};  // exactly 8 bytes when encoded
    std::string file;
    std::string caption;
    std::string command;
    std::int32_t tagNumber = 0;
    std::int32_t data = 0;
};

// `text` cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string cutToCharacterBoundary(std::string_view text, std::size_t limit);

// The 1552-byte block; texts longer than 511 bytes are cut, the signature is
// padded with zeros or cut to eight bytes.
std::vector<std::byte> encodeDragRecord(const DragRecord& record);

// The record a block holds, or nothing when the block is not exactly 1552
// bytes, a text field lacks its terminator or (when `signature` is not
// empty) the first eight bytes differ from it.
std::optional<DragRecord> decodeDragRecord(std::span<const std::byte> block,
                                           std::string_view signature = kListItemSignature);

// The records' int32 fields: little-endian at `offset` of a block long
// enough to hold them.
void putRecordInt32(std::vector<std::byte>& block, std::size_t offset, std::int32_t value);
std::int32_t recordInt32(std::span<const std::byte> block, std::size_t offset);

}  // namespace sv::controls
