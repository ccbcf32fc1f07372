// Text inside the system is UTF-8. This module owns every case operation and
// every conversion from and to legacy code pages (through iconv), and the
// cutting of text into fixed-size buffers on character boundaries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace sv {

// Case mapping code point by code point with the C.UTF-8 locale's tables, so
// the result does not depend on the user's locale. Bytes that are not valid
// UTF-8 are kept as they are.
SV_EXPORT std::string lowerCase(std::string_view text);
SV_EXPORT std::string upperCase(std::string_view text);

// Case-insensitive comparison of names: <0, 0, >0 as the lower-cased texts compare.
SV_EXPORT int compareNoCase(std::string_view a, std::string_view b);
SV_EXPORT bool equalsNoCase(std::string_view a, std::string_view b);

SV_EXPORT bool isValidUtf8(std::string_view text);

// The longest prefix of at most maxBytes bytes that ends on a character boundary.
SV_EXPORT std::string_view cutUtf8(std::string_view text, size_t maxBytes);

// Copies text into a caller's buffer of `size` bytes: at most size - 1 bytes,
// cut on a character boundary, then a terminator. A size of 0 writes nothing.
// Returns the number of text bytes written.
SV_EXPORT size_t copyToBuffer(char* buffer, size_t size, std::string_view text);

// iconv conversions. toUtf8 fails only when the bytes are invalid in the
// charset; fromUtf8 fails when a character has no form in the charset.
SV_EXPORT std::optional<std::string> toUtf8(std::string_view bytes, const char* charset);
SV_EXPORT std::optional<std::string> fromUtf8(std::string_view text, const char* charset);

// Legacy text at the edge of the system: valid UTF-8 is taken as it is,
// anything else is read in the given single-byte charset.
SV_EXPORT std::string legacyToUtf8(std::string_view bytes, const char* charset);

}  // namespace sv
