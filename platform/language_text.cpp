// Language text files. Invariants: a parsed file answers exactly as a search
// of the file for line start + key + "=" would (first entry wins, the text
// ends at a line break or a zero byte), and withAdditions() never drops a
// byte of the file it extends: additions only ever go after its last byte.
#include "platform/language_text.h"

#include "platform/text.h"

namespace sv {

namespace {

constexpr std::string_view kKeyMark = "###";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view cutAtZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

template <class Visit>
void forEachLine(std::string_view text, Visit&& visit) {
    // Runs while start <= size, so text ending in a break yields a final empty line: "a\r\nb"
    // visits "a" and "b", "a\n" visits "a" and "", and empty text visits one empty line.
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, end - start));
        // "\r\n" is one break, a lone "\r" or "\n" another.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::string decode(std::string_view bytes, std::string_view language, bool* legacy) {
    *legacy = !isValidUtf8(bytes);
    // Bytes that are not valid UTF-8 are taken as the language's legacy charset and converted;
    // `legacy` records which case applied.
    return *legacy ? legacyToUtf8(bytes, legacyCharsetOf(language)) : std::string(bytes);
}

}  // namespace

std::optional<LanguageEntry> splitKeyedText(std::string_view keyed) {
    // Splits at the first "###": "Save###Save file" gives key "Save" and text "Save file"; "###x"
    // gives an empty key.
    const size_t mark = keyed.find(kKeyMark);
    if (mark == std::string_view::npos) return std::nullopt;
    return LanguageEntry{std::string(keyed.substr(0, mark)),
                         std::string(keyed.substr(mark + kKeyMark.size()))};
}

const char* legacyCharsetOf(std::string_view language) {
    return language == "ru" ? "WINDOWS-1251" : "WINDOWS-1252";
}

bool canRecordEntry(std::string_view key, std::string_view text) {
    // A CR, LF or zero byte in either part would end the written line early or split it into two.
    constexpr std::string_view kBreaks("\r\n\0", 3);
    return key.find_first_of(kBreaks) == std::string_view::npos &&
           text.find_first_of(kBreaks) == std::string_view::npos;
}

LanguageText LanguageText::parse(std::string_view bytes, std::string_view language) {
    LanguageText parsed;
    std::string text = decode(bytes, language, &parsed.legacy_);
    std::string_view body = text;
    // The byte order mark is removed after decoding, so it never becomes part of the first key.
    if (body.starts_with(kUtf8ByteOrderMark)) body.remove_prefix(kUtf8ByteOrderMark.size());
    forEachLine(body, [&](std::string_view line) {
        parsed.lines_.emplace_back(line);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;
        // The key is everything before the line's first '='; try_emplace keeps the earliest of
        // duplicate keys.
        parsed.firstEntries_.try_emplace(std::string(line.substr(0, equals)),
                                         cutAtZero(line.substr(equals + 1)));
    });
    return parsed;
}

std::optional<std::string> LanguageText::find(std::string_view key) const {
    // A key holding '=' cannot be in the map, whose keys stop at the first '=', so the lines are
    // scanned: for line "a=b=c", find("a=b") gives "c".
    if (key.find('=') == std::string_view::npos) {
        const auto found = firstEntries_.find(std::string(key));
        if (found == firstEntries_.end()) return std::nullopt;
        return found->second;
    }
    for (const std::string& line : lines_) {
        const std::string_view view = line;
        // The size check keeps view[key.size()] in range.
        if (view.size() > key.size() && view.starts_with(key) && view[key.size()] == '=')
            return std::string(cutAtZero(view.substr(key.size() + 1)));
    }
    return std::nullopt;
}

void LanguageText::add(std::string_view key, std::string_view text) {
    // An existing entry stays first, so an add never changes what find answers for it.
    if (find(key)) return;
    const std::string line = std::string(key) + "=" + std::string(text);
    lines_.push_back(line);
    const size_t equals = line.find('=');
    firstEntries_.try_emplace(line.substr(0, equals), cutAtZero(line.substr(equals + 1)));
}

std::string LanguageText::withAdditions(std::string_view fileBytes, std::string_view language,
                                        const std::vector<LanguageEntry>& additions) {
    bool legacy = false;
    std::string out = decode(fileBytes, language, &legacy);
    LanguageText present = parse(out, language);
    // A last line without a break gets "\r\n" before the first addition, else the addition would
    // join that line.
    bool needsBreak = !out.empty() && out.back() != '\n' && out.back() != '\r';
    for (const LanguageEntry& entry : additions) {
        // present.add below also catches a key repeated within `additions`: only its first
        // occurrence is written.
        if (!canRecordEntry(entry.key, entry.text) || present.find(entry.key)) continue;
        if (needsBreak) out += "\r\n";
        out += entry.key + "=" + entry.text + "\r\n";
        needsBreak = false;
        present.add(entry.key, entry.text);
    }
    return out;
}

}  // namespace sv
