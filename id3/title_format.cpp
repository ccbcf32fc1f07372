// The title format (formatDesc): placeholders %a %t %b %y %n %e %f, conditionals
// @[condition][body] (body kept when the condition is not empty) and
// ![condition][body] (kept when it is empty), nesting in both parts.
//
// Rules kept here:
// - The format is evaluated into a new text, left to right; nothing that was
//   put in is scanned again. Conditionals are resolved first (their bodies
//   keep their placeholders), then the placeholders of the resolved text are
//   replaced in one pass, so a value that holds "%t" or "@[" stays as it is.
// - A doubled sign (@@, !!) stands for the sign itself; %% for '%'. A sign
//   without '[' or without its matching ']' has an empty condition that takes
//   the one character after the sign (a whole UTF-8 character); at the end of
//   the format it takes nothing. A '%' at the end gives nothing.
// - Conditions see the values without defaults ("" stays empty) and are
//   trimmed of spaces and control characters; the finished text takes the
//   defaults ("Unknown", "xx" for a missing track number).
// - Conditionals nest at most kMaxDepth deep; deeper signs are plain text, so
//   a hostile format cannot exhaust the stack.
// - The result is trimmed and cut to 255 bytes on a character boundary: the
//   caller's buffer holds 256 bytes with the terminator.
// - The file name is split at '/' and '\' alike (names written on Windows and
//   the virtual CD forms use '\'); the extension runs from the last dot of the
//   name part.
#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr size_t kOutBytes = 256;
constexpr int kMaxDepth = 64;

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

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Just past the character that starts at `at` (a whole UTF-8 sequence).
size_t pastCharacter(std::string_view text, size_t at) {
    if (at >= text.size()) return at;
    ++at;
    while (at < text.size() && isContinuationByte(text[at])) ++at;
    return at;
}

char asciiLowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One pass over `text`: each placeholder is replaced by its value (with the
// defaults, or empty without them); the values are appended, never re-read.
std::string replacePlaceholders(std::string_view text, const TitleValues& values, bool defaults) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        if (i + 1 == text.size()) break;  // a lone '%' at the end
        const char placeholder = asciiLowerChar(text[i + 1]);
        i = pastCharacter(text, i + 1);
        if (placeholder == '%') {
            out += '%';
            continue;
        }
        if (std::string_view("atbyenf").find(placeholder) == std::string_view::npos) continue;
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
    std::string_view text;
    size_t end = 0;  // just past the part
};

// The bracketed part starting at `at`; without '[' or its matching ']' the part
// is empty and takes the one character at `at` (nothing at the end).
Part bracketed(std::string_view text, size_t at) {
    if (at >= text.size()) return {{}, at};
    if (text[at] == '[') {
        int depth = 0;
        for (size_t i = at; i < text.size(); ++i) {
            if (text[i] == '[') ++depth;
            if (text[i] == ']' && --depth == 0) return {text.substr(at + 1, i - at - 1), i + 1};
        }
    }
    return {{}, pastCharacter(text, at)};
}

class ConditionalEvaluator {
  public:
    explicit ConditionalEvaluator(const TitleValues& values) : values_(values) {}

    // `text` with its conditionals resolved; placeholders are left for later.
    std::string resolve(std::string_view text, int depth) const {
        std::string out;
        for (size_t i = 0; i < text.size();) {
            const char sign = text[i];
            if ((sign != '@' && sign != '!') || depth >= kMaxDepth) {
                out += text[i++];
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == sign) {
                out += sign;
                i += 2;
                continue;
            }
            const Part condition = bracketed(text, i + 1);
            const Part body = bracketed(text, condition.end);
            if ((sign == '@') != conditionIsEmpty(condition.text, depth))
                out += resolve(body.text, depth + 1);
            i = body.end;
        }
        return out;
    }

  private:
    bool conditionIsEmpty(std::string_view condition, int depth) const {
        const std::string tested =
            replacePlaceholders(resolve(condition, depth + 1), values_, false);
        return trimSpacesAndControls(tested).empty();
    }

    const TitleValues& values_;
};

bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

TitleValues valuesFor(const char* fileName, const char* title, const char* artist,
                      const char* album, const char* year, int32_t track) {
    std::string_view name = textOrEmpty(fileName);
    for (size_t i = name.size(); i-- > 0;) {
        if (isPathSeparator(name[i])) {
            name.remove_prefix(i + 1);
            break;
        }
    }
    const size_t dot = name.rfind('.');
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    return TitleValues{std::string(textOrEmpty(artist)),        std::string(textOrEmpty(title)),
                       std::string(textOrEmpty(album)),         std::string(textOrEmpty(year)),
                       track != 0 ? std::to_string(track) : "", std::string(extension),
                       std::string(name.substr(0, dot))};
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
        const std::string resolved = ConditionalEvaluator(values).resolve(textOrEmpty(format), 0);
        const std::string text = replacePlaceholders(resolved, values, true);
        copyToBuffer(out, kOutBytes, trimSpacesAndControls(text));
    });
}
