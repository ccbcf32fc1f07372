// The text of playlist files as other programs write them: byte-order marks,
// UTF-16, and lines in a legacy Windows code page.
//
// Rules kept here:
// - A UTF-8 byte-order mark is dropped. A UTF-16 mark (either byte order)
//   makes the whole file UTF-16, converted to UTF-8 through iconv; UTF-16
//   that iconv cannot read (a lone surrogate) loses only the lines holding the
//   damage. Without a mark the bytes are taken as they are.
// - A line that is valid UTF-8 is never converted. Other lines are read in
//   the legacy code page: the setting "plcodepage" when it names a charset
//   iconv knows (a bare number n stands for "CP" n), otherwise Windows-1251
//   for a Russian, Ukrainian, Belarusian or Bulgarian locale and Windows-1252
//   for any other, as Windows programs write in their ANSI code page. Once the
//   OEM rule (oem_text.cpp) switched a file to CP866, that wins.
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/debug_output.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char kCodePageKey[] = "plcodepage";

std::string_view localeName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

bool isCyrillicWindowsLanguage(std::string_view language) {
    return language == "ru" || language == "uk" || language == "be" || language == "bg";
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool iconvKnows(const std::string& charset) {
    return toUtf8("", charset.c_str()).has_value();
}

// UTF-16 that iconv refused as a whole, converted line by line (a line ends
// at the code unit LF); the lines iconv cannot read are left out.
std::string utf16ByLines(std::string_view units, const char* charset, bool bigEndian) {
    std::string text;
    size_t start = 0;
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const bool lineFeed = bigEndian ? units[i] == 0 && units[i + 1] == '\n'
                                        : units[i] == '\n' && units[i + 1] == 0;
        const bool last = i + 3 >= units.size();
        if (!lineFeed && !last) continue;
        const size_t end = lineFeed ? i : i + 2;
        if (const auto line = toUtf8(units.substr(start, end - start), charset)) text += *line;
        text += '\n';
        start = i + 2;
    }
    return text;
}

std::string utf16ToUtf8(std::string_view units, bool bigEndian) {
    const char* charset = bigEndian ? "UTF-16BE" : "UTF-16LE";
    units = units.substr(0, units.size() & ~size_t{1});  // a dangling odd byte is no character
    if (auto text = toUtf8(units, charset)) return std::move(*text);
    return utf16ByLines(units, charset, bigEndian);
}

}  // namespace

std::string_view userLanguage() {
    const std::string_view locale = localeName();
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::string_view playlistFileText(std::string_view bytes, std::string& storage) {
    if (bytes.starts_with(kUtf8Mark)) return bytes.substr(kUtf8Mark.size());
    const bool littleEndian = bytes.starts_with(kUtf16LeMark);
    if (!littleEndian && !bytes.starts_with(kUtf16BeMark)) return bytes;
    storage = utf16ToUtf8(bytes.substr(2), !littleEndian);
    return storage;
}

std::string legacyCodePage() {
    char setting[SV_CONFIG_STRING_SIZE];
    configString(kCodePageKey, setting, "");
    const std::string_view chosen = trimmedLine(setting);
    if (!chosen.empty()) {
        const std::string charset =
            isDigits(chosen) ? "CP" + std::string(chosen) : std::string(chosen);
        if (iconvKnows(charset)) return charset;
        debugLine("plcodepage: no such code page '" + charset + "', reading by the locale");
    }
    return isCyrillicWindowsLanguage(userLanguage()) ? "CP1251" : "CP1252";
}

}  // namespace sv::engine
