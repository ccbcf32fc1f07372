// The language choice: the locale's language, the stored setting, and the
// installation's languages.
#include "app/core/language_choice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/localize.h"
#include "engine/engine.h"
#include "tests/support/temp_dir.h"

namespace sv::app {
namespace {

namespace fs = std::filesystem;

// Each case gives LC_ALL, LC_MESSAGES and LANG in that order, and the first non-empty one decides:
// "C" in LC_ALL gives English even though LANG names Russian. The expected language is the letters
// before '_', '.' or '@', lower-cased, so "RU" gives "ru" and "de_DE@euro" gives "de". "C",
// "POSIX", an empty value and any value with a '/' give "en".
TEST(LanguageChoice, LocaleLanguage) {
    const struct {
        LocaleEnvironment environment;
        const char* expected;
    } cases[] = {
        {{"", "", "ru_RU.UTF-8"}, "ru"},
        {{"", "", "C"}, "en"},
        {{"", "", "POSIX"}, "en"},
        {{"", "", "C.UTF-8"}, "en"},
        {{"", "", ""}, "en"},
        {{"C", "", "ru_RU.UTF-8"}, "en"},  // LC_ALL wins
        {{"", "de_DE@euro", "ru_RU"}, "de"},
        {{"fr_FR", "de_DE", "ru_RU"}, "fr"},
        {{"", "", "RU"}, "ru"},
        {{"", "", "../../etc"}, "en"},
        {{"", "", "uk/x_UA"}, "en"},
    };
    // The three variables are printed on failure because the cases carry no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(localeLanguage(c.environment), c.expected)
            << c.environment.lcAll << "|" << c.environment.lcMessages << "|" << c.environment.lang;
}

// Only "ru" is installed, because only its folder holds info.dat. A stored, non-empty setting
// without path parts wins even if it is not installed ("de"). Otherwise the locale's language is
// used only when installed: Russian gives "ru", German gives "en". An empty setting counts as
// none, and "../ru" is refused, so English follows.
TEST(LanguageChoice, StoredSettingThenInstalledLocaleThenEnglish) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "ru");
    test::writeFile(dir.file("ru/info.dat"), "[Common]\r\nName=Русский\r\nID=0419\r\n");
    fs::create_directories(dir.path() / "de");  // a folder, but not a language
    const std::string folder = dir.path().string();
    const LocaleEnvironment russian{"", "", "ru_RU.UTF-8"};
    const LocaleEnvironment german{"", "", "de_DE.UTF-8"};
    const struct {
        std::optional<std::string> stored;
        LocaleEnvironment environment;
        const char* expected;
    } cases[] = {
        {std::nullopt, russian, "ru"}, {std::nullopt, german, "en"}, {"en", russian, "en"},
        {"de", russian, "de"},  // a stored choice stands; its texts fall back to defaults
        {"../ru", german, "en"},       {"", russian, "ru"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseLanguage(folder, c.stored, c.environment), c.expected)
            << c.stored.value_or("(none)");
}

// The setting "Lang" of the program's section reaches the front end's unit;
// a stored language the installation lacks gives the defaults.
TEST(LanguageChoice, SettingSwitchesTheFrontEnd) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "home");
    // Both variables point the settings store into the temporary folder, so the "Lang" value
    // written below never reaches a real user's settings.
    setenv("SONVEL_HOME", dir.file("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    fs::create_directories(dir.path() / "lang" / "ru");
    test::writeFile(dir.file("lang/ru/info.dat"), "[Common]\r\nID=0419\r\n");
    test::writeFile(dir.file("lang/ru/messages.dat"), "Loading=Загрузка...\r\n");
    // Selects the program's section, in which "Lang" is read.
    setConfigMode("Sonvel", 1);

    setConfigString("Lang", "ru");
    // Reads "Lang" and loads that language's files from the folder passed.
    EXPECT_EQ(applyLanguageSetting(dir.path().string()), "ru");
    EXPECT_EQ(localize("Loading###Loading..."), "Загрузка...");
    EXPECT_EQ(pluralOfFile(21), "файл");
    // The ID "0419" from info.dat is read as hexadecimal: 0x419.
    EXPECT_EQ(frontEndLanguage().languageId(), 0x419u);

    setConfigString("Lang", "de");
    // "de" has no folder here, so the stored choice is kept but every text falls back to the
    // default after "###".
    EXPECT_EQ(applyLanguageSetting(dir.path().string()), "de");
    EXPECT_EQ(localize("Loading###Loading..."), "Loading...");
    EXPECT_EQ(pluralOfFile(21), "files");

    // Resets the process-wide front-end and engine languages to English so that later tests see
    // the defaults.
    frontEndLanguage().setLanguage({}, "en", {});
    setEngineLang("", "en", "");
    unsetenv("SONVEL_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace sv::app
