// The layout of the resource archive "RESOURCE.DAT", shared by its reader and
// its packer. All fields are little-endian:
//
//   "SVRA0001"                      8 bytes, the format and its version
//   int32  count                    number of entries
//   count × { uint32 nameLength,    1 … kMaxNameLength
//             name bytes,           the resource name (see resource_name.h)
//             uint32 offset,        from the start of the file
//             uint32 size }
//   data                            every entry's bytes lie after the index
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sv::app::resource_archive {

inline constexpr std::string_view kMagic = "SVRA0001";
inline constexpr size_t kHeaderSize = 12;  // magic and count
// Name length, offset and size around each name.
inline constexpr size_t kEntryFixedSize = 12;
inline constexpr size_t kMaxNameLength = 255;
// The whole file is read into memory at once; nothing we ship comes near this.
inline constexpr size_t kMaxArchiveSize = size_t{64} << 20;

}  // namespace sv::app::resource_archive
