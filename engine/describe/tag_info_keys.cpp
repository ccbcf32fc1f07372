// Reading the tag-information text: key=value lines separated by LF
// (getTagInfoKey, decodeTagInfo), and writing its five standard lines.
//
// Rules kept here:
// - A key is found at the very start of the text or after a LF; the first
//   match in text order wins ("x=1\nx=2" gives 1) and keys compare exactly.
//   The value runs to the next LF.
// - Values go into the caller's sized buffers, cut on a character boundary:
//   the texts come from outside files and may be of any length.
// - decodeTagInfo reads its texts into 256-byte buffers and the track through
//   a 16-byte one, as every caller of the text does.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr size_t kTrackBytes = 16;

// The first line in text order that starts with key + "=": the text's start
// counts as following a LF.
std::optional<std::string_view> valueOfKey(std::string_view text, std::string_view key) {
    if (key.empty()) return std::nullopt;
    const std::string marker = std::string(key) + "=";
    size_t start = 0;
    if (!text.starts_with(marker)) {
        start = text.find("\n" + marker);
        if (start == std::string_view::npos) return std::nullopt;
        ++start;
    }
    start += marker.size();
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? end : end - start);
}

std::string valueInBuffer(std::string_view text, std::string_view key, size_t bytes) {
    return std::string(cutUtf8(valueOfKey(text, key).value_or(std::string_view()), bytes - 1));
}

void appendLine(std::string& text, std::string_view key, std::string_view value) {
    if (!text.empty()) text += '\n';
    text += key;
    text += '=';
    for (char c : value) text += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
}

}  // namespace

std::optional<int32_t> plainInteger(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string tagInfoText(const TagFields& fields) {
    std::string text;
    appendLine(text, "title", fields.title);
    appendLine(text, "artist", fields.artist);
    appendLine(text, "album", fields.album);
    appendLine(text, "year", fields.year);
    appendLine(text, "track", std::to_string(fields.track));
    return text;
}

}  // namespace sv::engine

using sv::engine::kTrue;

extern "C" SV_EXPORT int32_t getTagInfoKey(const char* text, const char* key, char* value,
                                           int32_t size) {
    return sv::boundaryGuard("getTagInfoKey", int32_t{0}, [&]() -> int32_t {
        const auto found =
            sv::engine::valueOfKey(text ? text : "", key ? std::string_view(key) : "");
        if (value && size > 0)
            sv::copyToBuffer(value, static_cast<size_t>(size), found.value_or(""));
        return found ? kTrue : 0;
    });
}

extern "C" SV_EXPORT int32_t decodeTagInfo(const char* text, char* title, char* artist, char* album,
                                           char* year, int32_t* track) {
    using namespace sv::engine;
    return sv::boundaryGuard("decodeTagInfo", int32_t{0}, [&]() -> int32_t {
        const std::string_view all = text ? text : "";
        bool any = false;
        const std::pair<const char*, char*> texts[] = {
            {"title", title}, {"artist", artist}, {"album", album}, {"year", year}};
        for (const auto& [key, out] : texts) {
            const std::string found = valueInBuffer(all, key, kDescriptionBytes);
            any = any || !found.empty();
            if (out) sv::copyToBuffer(out, kDescriptionBytes, found);
        }
        const std::string trackText = valueInBuffer(all, "track", kTrackBytes);
        any = any || !trackText.empty();
        if (track) *track = plainInteger(trackText).value_or(0);
        return any ? kTrue : 0;
    });
}
