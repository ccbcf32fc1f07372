// The user's three-letter language code for new COMM, USLT and USER frames:
// the ISO 639-2 code glibc keeps in the locale's LC_ADDRESS data ("deu" for
// de_DE), taken from the environment as setlocale would. A locale without one
// (C, POSIX, an unknown name) gives "eng".
#include <langinfo.h>
#include <locale.h>

#include <algorithm>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr std::string_view kFallback = "eng";

bool isThreeLetters(std::string_view code) {
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

}  // namespace

std::string languageCodeForLocale(const char* localeName) {
    locale_t locale = ::newlocale(LC_ADDRESS_MASK, localeName ? localeName : "", nullptr);
    if (!locale) return std::string(kFallback);
    const char* raw = ::nl_langinfo_l(_NL_ADDRESS_LANG_TERM, locale);
    std::string code = raw ? raw : "";
    ::freelocale(locale);
    return isThreeLetters(code) ? asciiLower(code) : std::string(kFallback);
}

std::string userLanguageCode() {
    return languageCodeForLocale("");
}

}  // namespace sv::id3
