// What the xmcd reader and writer agree on: which bytes a reader trims from
// the ends of a line, and the escapes of extended texts. The writer relies on
// the trimming rule to place its line breaks so that nothing is trimmed away.
#pragma once

#include <cstddef>
#include <string_view>

namespace sv::engine::cd::xmcd {

// A line and each key and value are trimmed of spaces and control characters.
inline bool isBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
}

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Extended texts are written in pieces of at most this many bytes where the
// text allows it.
inline constexpr size_t kPieceBytes = 61;

}  // namespace sv::engine::cd::xmcd
