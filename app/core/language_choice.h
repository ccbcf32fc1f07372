// Choosing the language: part of applying the settings, so at start-up
// before the main window shows and whenever the settings change. The
// language is the setting "Lang" when stored, else the user's locale when
// the installation has it, else "en"; the front end's unit reads its
// "messages.dat" and the engine's its "engine.dat" from the base directory's
// lang/ folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sv::app {

// The locale variables in the order they win.
struct LocaleEnvironment {
    std::string lcAll;
    std::string lcMessages;
    std::string lang;
    static LocaleEnvironment current();
};

// The ISO 639 language of the locale: "ru_RU.UTF-8" -> "ru"; "C", "POSIX",
// unset or unreadable -> "en".
std::string localeLanguage(const LocaleEnvironment& environment);

// Whether `code` can name a language folder: letters, digits, '-' and '_',
// at most 64 characters (a setting or a locale never names another folder).
bool isLanguageCode(std::string_view code);

// The language to use: `stored` ("Lang") when it is a language code, else
// the locale's language when langFolder/<it>/info.dat exists, else "en".
std::string chooseLanguage(const std::string& langFolder, const std::optional<std::string>& stored,
                           const LocaleEnvironment& environment);

// Applies the choice to both units from "Lang" of the program's settings
// section. Returns the language chosen.
std::string applyLanguageSetting(const std::string& baseDirectory);

}  // namespace sv::app
