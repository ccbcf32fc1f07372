// The language choice. The stored setting and the locale are outside input:
// both name a folder under lang/ only when they are plain language codes.
#include "app/core/language_choice.h"

#include <filesystem>

#include "app/core/localize.h"
#include "engine/engine.h"
#include "platform/host.h"
#include "platform/text.h"

namespace sv::app {

namespace {

constexpr size_t kMaxCodeLength = 64;

}  // namespace

LocaleEnvironment LocaleEnvironment::current() {
    return {sv::environmentOr("LC_ALL", ""), sv::environmentOr("LC_MESSAGES", ""),
            sv::environmentOr("LANG", "")};
}

bool isLanguageCode(std::string_view code) {
    // Only ASCII letters, digits, '-' and '_' pass, so '.', '/' and '\\' can never appear and a
    // code cannot climb out of lang/ or reach into a subfolder.
    if (code.empty() || code.size() > kMaxCodeLength) return false;
    for (char c : code) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed) return false;
    }
    // Holds one process-wide factory in a function-local static; setMessageTargetFactory
    // overwrites it and makeMessageTarget calls it, returning null while it is empty.
    return true;
}

std::string localeLanguage(const LocaleEnvironment& environment) {
    std::string_view locale;
    // The first non-empty variable wins: LC_ALL="" with LANG="de_DE" yields "de_DE"; if all three
    // are empty, locale stays empty and the result is "en".
    for (const std::string* value :
         {&environment.lcAll, &environment.lcMessages, &environment.lang}) {
        if (!value->empty()) {
            locale = *value;
            break;
        }
    }
    // language[_territory][.codeset][@modifier]
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // find_first_of gives npos when none of "_.@" appears, and substr keeps the whole string: "de"
    // stays "de", while "C.UTF-8" becomes "C" and so "en".
    if (language.empty() || language == "C" || language == "POSIX" || !isLanguageCode(language))
        return "en";
    return sv::lowerCase(language);
}

std::string chooseLanguage(const std::string& langFolder, const std::optional<std::string>& stored,
                           const LocaleEnvironment& environment) {
    // A valid stored code wins without checking that its folder exists; a stored value with other
    // characters is ignored and the locale decides.
    if (stored && isLanguageCode(*stored)) return *stored;
    const std::string fromLocale = localeLanguage(environment);
    std::error_code error;
    // The error_code overload turns any filesystem error into false, so the result is "en".
    if (std::filesystem::is_regular_file(langFolder + "/" + fromLocale + "/info.dat", error))
        return fromLocale;
    return "en";
}

std::string applyLanguageSetting(const std::string& baseDirectory) {
    const std::string langFolder = baseDirectory + "/lang";
    char stored[SV_CONFIG_STRING_SIZE];
    configString("Lang", stored, "");
    // A first byte of zero is read as no stored setting.
    const std::optional<std::string> setting =
        stored[0] ? std::optional<std::string>(stored) : std::nullopt;
    const std::string language = chooseLanguage(langFolder, setting, LocaleEnvironment::current());
    // Both units get the same folder and language, each with its own file name.
    frontEndLanguage().setLanguage(langFolder, language, "messages.dat");
    setEngineLang(langFolder.c_str(), language.c_str(), "engine.dat");
    return language;
}

}  // namespace sv::app
