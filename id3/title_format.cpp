// The title format (formatDesc): placeholders %a %t %b %y %n %e %f, conditionals
// @[condition][body] (body kept when the condition is not empty) and
// ![condition][body] (kept when it is empty), nesting in both parts.
//
// Rules kept here:
// - A doubled sign (@@, !!) stands for the sign itself; %% for '%'.
// - Conditions see the values without defaults ("" stays empty); the finished
//   text takes the defaults ("Unknown", "xx" for a missing track number).
// - The result is trimmed and cut to 256 bytes on a character boundary.
#include <filesystem>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr size_t kOutBytes = 257;

struct TitleValues {
    std::string artist, title, album, year, track, extension, name;
};

std::string_view valueOf(const TitleValues& values, char placeholder) {
    switch (placeholder) {
        case 'a':
            return values.artist;
        case 't':
            return values.title;
        case 'b':
            return values.album;
        case 'y':
            return values.year;
        case 'n':
            return values.track;
        case 'e':
            return values.extension;
        case 'f':
            return values.name;
        default:
            return {};
    }
}

std::string replacePlaceholders(std::string_view text, const TitleValues& values, bool defaults) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) break;
        const char placeholder = asciiLower(text.substr(i, 1))[0];
        if (placeholder == '%') {
            out += '%';
            continue;
        }
        const bool known = std::string_view("atbyenf").find(placeholder) != std::string_view::npos;
        if (!known) {
            // "%" and any other character give nothing; a multi-byte character goes whole.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
            continue;
        }
        const std::string_view value = valueOf(values, placeholder);
        if (!value.empty() || !defaults) {
            out += value;
        } else {
            out += placeholder == 'n' ? "xx" : "Unknown";
        }
    }
    return out;
}

struct Part {
    std::string text;
    size_t end = 0;  // just past the part
};

// The bracketed part starting at `at`; without '[' or its matching ']' the part
// is empty and takes that one character.
Part bracketed(std::string_view text, size_t at) {
    if (at >= text.size()) return {"", at};
    if (text[at] != '[') return {"", at + 1};
    int depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        if (text[i] == ']' && --depth == 0)
            return {std::string(text.substr(at + 1, i - at - 1)), i + 1};
    }
    return {"", at + 1};
}

std::string processConditionals(std::string text, const TitleValues& values) {
    for (size_t i = 0; i < text.size();) {
        const char sign = text[i];
        if (sign != '@' && sign != '!') {
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == sign) {
            text.erase(i, 1);
            ++i;
            continue;
        }
        const Part condition = bracketed(text, i + 1);
        const Part body = bracketed(text, condition.end);
        const std::string tested = std::string(trimSpacesAndControls(
            replacePlaceholders(processConditionals(condition.text, values), values, false)));
        const bool keep = (sign == '@') != tested.empty();
        const std::string kept = keep ? processConditionals(body.text, values) : "";
        text.replace(i, body.end - i, kept);
        i += kept.size();
    }
    return text;
}

TitleValues valuesFor(const char* fileName, const char* title, const char* artist,
                      const char* album, const char* year, int32_t track) {
    const std::filesystem::path path(std::string(textOrEmpty(fileName)));
    TitleValues values{std::string(textOrEmpty(artist)),
                       std::string(textOrEmpty(title)),
                       std::string(textOrEmpty(album)),
                       std::string(textOrEmpty(year)),
                       track != 0 ? std::to_string(track) : "",
                       "",
                       path.stem().string()};
    const std::string extension = path.extension().string();
    values.extension = extension.empty() ? "" : extension.substr(1);
    return values;
}

}  // namespace

}  // namespace sv::id3

extern "C" SV_EXPORT void formatDesc(const char* format, const char* fileName, const char* title,
                                     const char* artist, const char* album, const char* year,
                                     int32_t track, char* out) {
    using namespace sv::id3;
    if (!out) return;
    out[0] = '\0';
    guarded("formatDesc", [&] {
        const TitleValues values = valuesFor(fileName, title, artist, album, year, track);
        const std::string text = replacePlaceholders(
            processConditionals(std::string(textOrEmpty(format)), values), values, true);
        copyToBuffer(out, kOutBytes, trimSpacesAndControls(text));
    });
}
