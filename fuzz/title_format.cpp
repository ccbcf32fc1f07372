// Fuzzes the title format with an arbitrary format and arbitrary values. The
// input is split at NUL bytes into format, file name, title, artist, album and
// year; the last byte (when there is one) is the track number.
//
// Checked beyond the sanitizers: the output is terminated inside its 256
// bytes, and a value put in is never read as format text: "%t" gives the
// title itself (trimmed, or "Unknown" when empty), whatever it holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "id3/id3.h"

namespace {

constexpr size_t kOutBytes = 256;

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Exactly 256 bytes on the heap, so that the address sanitizer sees any write
// beyond them.
std::string format(const std::string& pattern, const std::vector<std::string>& v, int32_t track) {
    auto out = std::make_unique<char[]>(kOutBytes);
    formatDesc(pattern.c_str(), v[0].c_str(), v[1].c_str(), v[2].c_str(), v[3].c_str(),
               v[4].c_str(), track, out.get());
    const void* end = std::memchr(out.get(), '\0', kOutBytes);
    if (!end) std::abort();  // not terminated inside the buffer
    return out.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int32_t track = size ? static_cast<int8_t>(data[size - 1]) : 0;
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < 6) {
        const size_t end = bytes.find('\0', start);
        parts.emplace_back(bytes.substr(std::min(start, bytes.size()), end == std::string_view::npos
                                                                           ? std::string_view::npos
                                                                           : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    parts.resize(6);
    const std::vector<std::string> values(parts.begin() + 1, parts.end());

    format(parts[0], values, track);

    const std::string title = format("%t", values, track);
    const std::string titleValue = values[1].empty() ? "Unknown" : values[1];
    const std::string_view expected = trimmed(titleValue);
    if (expected.substr(0, title.size()) != title) std::abort();
    if (expected.size() <= kOutBytes - 1 && title.size() != expected.size()) std::abort();
    return 0;
}
