// Text at the edge: Windows-1252 versus UTF-8, UTF-16 of either byte order,
// damaged input, cutting on character boundaries, and the user's language.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

TEST(TextEncoding, LegacyBytesAreUtf8WhenValidElseWindows1252) {
    struct Case {
        std::string bytes, text;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"Caf\xC3\xA9", "Café"},         // valid UTF-8 stays
        {"Caf\xE9", "Café"},             // Windows-1252
        {"\x80 \x9F", "€ Ÿ"},            // the 0x80..0x9F range
        {"a\x81z", "a\xEF\xBF\xBDz"},    // a byte 1252 leaves undefined
        {"\xED\xA0\x80", "í\xC2\xA0€"},  // an encoded surrogate is not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(legacyToUtf8(view(c.bytes)), c.text) << c.bytes;
}

TEST(TextEncoding, Windows1252OnlyWhenEveryCharacterFits) {
    EXPECT_EQ(utf8ToWindows1252("€uro é"), std::optional<std::string>("\x80uro \xE9"));
    EXPECT_EQ(utf8ToWindows1252("snow ☃"), std::nullopt);
    EXPECT_EQ(utf8ToLatin1("é"), std::optional<std::string>("\xE9"));
    EXPECT_EQ(utf8ToLatin1("€"), std::nullopt);  // others read 0x80 as a control
    EXPECT_EQ(utf8ToLegacy("snow ☃"), "snow ☃");
    EXPECT_EQ(utf8ToLegacy("€"), "€");
}

TEST(TextEncoding, Utf16BothOrdersAndDamagedUnits) {
    EXPECT_EQ(utf16ToUtf8(view(bytes({'S', 0, 0xE9, 0, 0x03, 0x26})), false), "Sé☃");
    EXPECT_EQ(utf16ToUtf8(view(bytes({0, 'S', 0, 0xE9, 0x26, 0x03})), true), "Sé☃");
    // A lone surrogate and an odd last byte.
    EXPECT_EQ(utf16ToUtf8(view(bytes({'a', 0, 0x00, 0xD8, 'b', 0, 'c'})), false),
              "a\xEF\xBF\xBD"
              "b");
    const Bytes units = utf8ToUtf16Le("é☃");
    EXPECT_EQ(std::string(units.begin(), units.end()), bytes({0xE9, 0, 0x03, 0x26}));
}

TEST(TextEncoding, CopiesAreCutOnCharacterBoundaries) {
    struct Case {
        std::string text;
        size_t capacity;
        std::string copied;
    };
    const std::vector<Case> cases = {
        {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {"aé", 3, "a"},
        {"aé", 4, "aé"},   {"☃☃", 6, "☃"},     {"x", 1, ""},
    };
    for (const auto& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        copyToBuffer(buffer, c.capacity, c.text);
        EXPECT_EQ(std::string(buffer), c.copied) << c.text << " in " << c.capacity;
        EXPECT_EQ(buffer[c.capacity], '#') << "wrote past the buffer";
    }
}

TEST(TextEncoding, LanguageCodeOfTheLocale) {
    EXPECT_EQ(languageCodeForLocale("C"), "eng");
    EXPECT_EQ(languageCodeForLocale("no_such_locale"), "eng");
    const std::string code = userLanguageCode();
    ASSERT_EQ(code.size(), 3u);
    for (char c : code) EXPECT_TRUE(c >= 'a' && c <= 'z') << code;
}

}  // namespace
}  // namespace sv::id3::test
