// OEM Cyrillic (CP866) playlists: deciding when to read them and converting
// their lines.
//
// Rules kept here:
// - Detection is armed only for a Russian locale (the language of LC_ALL,
//   LC_CTYPE or LANG, first set wins) with the setting "autoOemCvt" on.
// - Text here is UTF-8, so a line that is valid UTF-8 is never taken for OEM
//   text and never converted; only the other lines are candidates. Among them,
//   a byte of 0x80..0xA7 or 0xA9..0xAF marks OEM text: those are CP866
//   letters, and Windows-1251 has punctuation there. 0xA8 (the ANSI Yo) alone
//   does not.
// - Conversion goes through iconv; a line iconv cannot read stays as it is.
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr char kOemCharset[] = "CP866";

bool isOemLetterByte(unsigned char byte) {
    return (byte >= 0x80 && byte <= 0xA7) || (byte >= 0xA9 && byte <= 0xAF);
}

}  // namespace

bool oemDetectionArmed() {
    return userLanguage() == "ru" && configBool("autoOemCvt", 0) != 0;
}

bool looksLikeOemLine(std::string_view line) {
    if (isValidUtf8(line)) return false;
    for (char c : line)
        if (isOemLetterByte(static_cast<unsigned char>(c))) return true;
    return false;
}

std::string oemLineToUtf8(std::string_view line) {
    if (isValidUtf8(line)) return std::string(line);
    return toUtf8(line, kOemCharset).value_or(std::string(line));
}

}  // namespace sv::engine
