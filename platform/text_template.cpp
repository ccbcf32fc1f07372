// Placeholder templates. One scan rule serves placeholdersOf() and
// fillTemplate(), so a template whose placeholders were compared is filled
// exactly as compared.
#include "platform/text_template.h"

namespace sv {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Calls literal(text) for plain runs and placeholder(letter) for each
// placeholder, in order.
template <class Literal, class Placeholder>
void scanTemplate(std::string_view pattern, Literal&& literal, Placeholder&& placeholder) {
    size_t start = 0;
    size_t at = pattern.find('%');
    while (at != std::string_view::npos && at + 1 < pattern.size()) {
        const char next = pattern[at + 1];
        if (next == '%' || isAsciiLetter(next)) {
            literal(pattern.substr(start, at - start + (next == '%' ? 1 : 0)));
            if (next != '%') placeholder(next);
            start = at + 2;
            at = pattern.find('%', start);
        } else {
            at = pattern.find('%', at + 1);
        }
    }
    literal(pattern.substr(start));
}

}  // namespace

std::string placeholdersOf(std::string_view pattern) {
    std::string letters;
    scanTemplate(
        pattern, [](std::string_view) {}, [&](char letter) { letters += letter; });
    return letters;
}

std::string fillTemplate(std::string_view pattern, const std::vector<std::string_view>& arguments) {
    std::string out;
    size_t next = 0;
    scanTemplate(
        pattern, [&](std::string_view text) { out += text; },
        [&](char) {
            if (next < arguments.size()) out += arguments[next];
            ++next;
        });
    return out;
}

std::string_view templateToUse(std::string_view translation, std::string_view defaultText) {
    return placeholdersOf(translation) == placeholdersOf(defaultText) ? translation : defaultText;
}

}  // namespace sv
