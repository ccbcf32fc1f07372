// The language files of data/lang against the sources as they are when the
// test runs: every "Key###Default" text in a string literal of app/ (front
// end, messages.dat) and engine/ (engine.dat) has its entry in English, with
// the source's default, and in Russian; both languages hold the same keys in
// every file, and every file is UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language_text.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace sv::app {
namespace {

namespace fs = std::filesystem;

// The tests read the live source tree at the path fixed at build time, so a key added to the code
// fails here until the language files gain it.
const fs::path kSource = SONVEL_SOURCE_DIR;
const fs::path kLanguages = kSource / "data" / "lang";

// The contents of the string literals of C++ source text. Escapes become a
// '\x01', so "\nKey###x" yields the key "Key"; comments, character literals
// and raw strings are read as the compiler reads them.
std::vector<std::string> stringLiterals(std::string_view source) {
    std::vector<std::string> literals;
    size_t i = 0;
    while (i < source.size()) {
        // A line comment skips to its newline. If there is none, find gives npos and the loop
        // ends.
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
        } else if (source.compare(i, 2, "/*") == 0) {
            // An unclosed block comment also leaves npos and ends the scan.
            i = source.find("*/", i + 2);
            if (i != std::string_view::npos) i += 2;
        } else if (source.compare(i, 2, "R\"") == 0) {
            const size_t open = source.find('(', i);
            if (open == std::string_view::npos) break;
            const std::string close = ")" + std::string(source.substr(i + 2, open - i - 2)) + "\"";
            const size_t end = source.find(close, open);
            if (end == std::string_view::npos) break;
            literals.emplace_back(source.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (source[i] == '"' || source[i] == '\'') {
            const char quote = source[i++];
            std::string text;
            while (i < source.size() && source[i] != quote) {
                if (source[i] == '\\') {
                    // The escape marker plus a two-character skip keeps \" from ending the
                    // literal. It also cuts a default at its first escape further down.
                    text += '\x01';
                    i += 2;
                } else {
                    text += source[i++];
                }
            }
            // Steps over the closing quote. At the end of input this only moves i past size, which
            // ends the loop.
            ++i;
            if (quote == '"') literals.push_back(std::move(text));
        } else {
            ++i;
        }
    }
    return literals;
}

bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// key -> default text of every keyed text under `folder`, tests left out.
std::map<std::string, std::string> keyedTextsUnder(const fs::path& folder) {
    std::map<std::string, std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        // Everything under a tests folder is left out, so test strings such as this file's own
        // need no translation.
        if (!entry.is_regular_file() || path.string().find("/tests/") != std::string::npos)
            continue;
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        for (const std::string& literal : stringLiterals(test::readFile(path.string()))) {
            // One literal may hold several keyed texts, for example two keyed parts joined by '|'.
            for (size_t mark = literal.find("###"); mark != std::string::npos;
                 mark = literal.find("###", mark + 3)) {
                // A key may hold spaces ("Error saving###Error saving"),
                // though never at its start.
                size_t start = mark;
                // Walks back over key characters and spaces, then drops leading spaces. In "\x01
                // Error saving###x", for example, the walk stops at the marker and the key becomes
                // "Error saving".
                while (start > 0 &&
                       (isKeyCharacter(literal[start - 1]) || literal[start - 1] == ' '))
                    --start;
                while (start < mark && literal[start] == ' ') ++start;
                // A "###" with no key character before it, such as in "###x", adds nothing.
                if (start == mark) continue;
                // The default ends at '|' or at an escape marker. For "Loading###Loading...\n" it
                // is "Loading...".
                const size_t end = literal.find_first_of("|\x01", mark + 3);
                // emplace keeps the first default seen when a key appears in several sources.
                texts.emplace(
                    literal.substr(start, mark - start),
                    literal.substr(mark + 3, end == std::string::npos ? end : end - mark - 3));
            }
        }
    }
    return texts;
}

// The key of each line holding '=' is the text before its first '='. Section headers and the empty
// pieces between "\r" and "\n" carry no '=' and are skipped.
std::vector<std::string> keysOf(const std::string& bytes) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        if (line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
        start = end + 1;
    }
    return keys;
}

TEST(LanguageFiles, EveryKeyedTextOfTheSourcesIsTranslated) {
    const struct {
        const char* folder;
        const char* file;
    } parts[] = {{"app", "messages.dat"}, {"engine", "engine.dat"}};
    for (const auto& part : parts) {
        const auto texts = keyedTextsUnder(kSource / part.folder);
        // Guards against a scan that found nothing, which would otherwise pass every check below
        // trivially.
        ASSERT_FALSE(texts.empty()) << part.folder;
        for (const char* language : {"en", "ru"}) {
            const auto file = LanguageText::parse(
                test::readFile((kLanguages / language / part.file).string()), language);
            for (const auto& [key, defaultText] : texts) {
                const auto translation = file.find(key);
                EXPECT_TRUE(translation) << language << "/" << part.file << " lacks " << key;
                // Only English must repeat the source's default; Russian only has to hold the key.
                if (translation && std::string_view(language) == "en") {
                    EXPECT_EQ(*translation, defaultText) << key;
                }
            }
        }
    }
}

// The files are the union of both folders, so a file present in only one language is still
// compared. info.dat is left out because its fields differ by design, as the next test shows.
TEST(LanguageFiles, BothLanguagesHoldTheSameKeysInUtf8) {
    std::set<fs::path> files;
    for (const char* language : {"en", "ru"})
        for (const auto& entry : fs::recursive_directory_iterator(kLanguages / language))
            if (entry.is_regular_file() && entry.path().filename() != "info.dat")
                files.insert(fs::relative(entry.path(), kLanguages / language));
    EXPECT_TRUE(files.count("messages.dat") && files.count("engine.dat") &&
                files.count("windows/MainWnd.lng"));
    for (const fs::path& file : files) {
        const std::string en = test::readFile((kLanguages / "en" / file).string());
        const std::string ru = test::readFile((kLanguages / "ru" / file).string());
        EXPECT_TRUE(isValidUtf8(en) && isValidUtf8(ru)) << file;
        auto enKeys = keysOf(en);
        auto ruKeys = keysOf(ru);
        // Duplicate keys are caught through the English file only: a set smaller than the list
        // means a repeat.
        EXPECT_EQ(std::set<std::string>(enKeys.begin(), enKeys.end()).size(), enKeys.size())
            << file;
        // Sorting makes the comparison ignore line order, but a key listed twice in one language
        // must still be listed twice in the other.
        std::sort(enKeys.begin(), enKeys.end());
        std::sort(ruKeys.begin(), ruKeys.end());
        EXPECT_EQ(enKeys, ruKeys) << file;
    }
}

// Each language's info.dat names the language and its hexadecimal ID in the "Common" section.
TEST(LanguageFiles, InfoNamesTheLanguage) {
    const struct {
        const char* language;
        const char* name;
        const char* id;
    } cases[] = {{"en", "English", "0409"}, {"ru", "Русский", "0419"}};
    for (const auto& c : cases) {
        const std::string info = (kLanguages / c.language / "info.dat").string();
        EXPECT_EQ(readProfileString(info, "Common", "Name", ""), c.name);
        EXPECT_EQ(readProfileString(info, "Common", "ID", ""), c.id);
    }
}

}  // namespace
}  // namespace sv::app
