// The ID3v1 genre table and its three lookups. The table is the library's own
// text (genres_text.inc), parsed once into a list; the genre number is the line
// index. Names compare case-insensitively; a decimal text is a number and is
// not range-checked (callers keep numbers the table does not know).
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr std::string_view kGenreText =
#include "id3/genres_text.inc"
    ;

std::vector<std::string> parseGenres(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        names.emplace_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return names;
}

std::optional<int32_t> wholeDecimal(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

const std::vector<std::string>& genreNames() {
    static const std::vector<std::string> names = parseGenres(kGenreText);
    return names;
}

}  // namespace sv::id3

using namespace sv::id3;

extern "C" SV_EXPORT void getGenre(int32_t number, char* name) {
    constexpr size_t kNameBytes = 32;
    const auto& names = genreNames();
    if (number >= 0 && static_cast<size_t>(number) < names.size()) {
        copyToBuffer(name, kNameBytes, names[static_cast<size_t>(number)]);
    } else if (number == -1 || number == 255) {
        copyToBuffer(name, kNameBytes, "");
    } else if (name) {
        std::snprintf(name, kNameBytes, "%d", number);
    }
}

extern "C" SV_EXPORT int32_t genreIdx(const char* text) {
    const std::string_view wanted = textOrEmpty(text);
    if (auto number = wholeDecimal(wanted); number && *number != -1) return *number;
    const auto& names = genreNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (equalsIgnoreCase(names[i], wanted)) return static_cast<int32_t>(i);
    return -1;
}

extern "C" SV_EXPORT int32_t genreCount() {
    return static_cast<int32_t>(genreNames().size());
}
