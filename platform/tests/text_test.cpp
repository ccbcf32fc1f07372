/*
 * Checks the UTF-8 text helpers by calling them directly on literal inputs with expected outputs.
 * Each case is a pair: case mapping and case-blind comparison that reach beyond ASCII, UTF-8
 * validation, cutting and copying at character boundaries, and conversion to and from legacy code
 * pages.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Text, CaseMappingCoversNonAscii) {
    struct Case {
        const char* text;
        const char* lower;
        const char* upper;
    };
    const std::vector<Case> cases = {
        {"ABC abc 123", "abc abc 123", "ABC ABC 123"},
        {"Ärger Öl Übel", "ärger öl übel", "ÄRGER ÖL ÜBEL"},
        {"ПРИВЕТ мир", "привет мир", "ПРИВЕТ МИР"},
        {"ΣΟΦΊΑ", "σοφία", "ΣΟΦΊΑ"},
        {"", "", ""},
        {"bad \xFF byte", "bad \xFF byte", "BAD \xFF BYTE"},  // invalid bytes kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sv::lowerCase(c.text), c.lower) << c.text;
        EXPECT_EQ(sv::upperCase(c.text), c.upper) << c.text;
    }
}

TEST(Text, ComparesNamesWithoutCase) {
    EXPECT_TRUE(sv::equalsNoCase("Music", "mUSIC"));
    EXPECT_TRUE(sv::equalsNoCase("ÉTÉ", "été"));
    EXPECT_TRUE(sv::equalsNoCase("Песня", "ПЕСНЯ"));
    EXPECT_FALSE(sv::equalsNoCase("Music", "Musik"));
    EXPECT_FALSE(sv::equalsNoCase("a", "ab"));
    // compareNoCase returns exactly -1, 0 or 1, not just any value of the right sign.
    EXPECT_EQ(sv::compareNoCase("alpha", "BETA"), -1);
    EXPECT_EQ(sv::compareNoCase("Zeta", "beta"), 1);
    EXPECT_EQ(sv::compareNoCase("Über", "über"), 0);
}

TEST(Text, ValidatesUtf8) {
    EXPECT_TRUE(sv::isValidUtf8("plain"));
    EXPECT_TRUE(sv::isValidUtf8("Grüße \xF0\x9F\x8E\xB5"));
    EXPECT_FALSE(sv::isValidUtf8("\xE9t\xE9"));     // Windows-1252 "été"
    EXPECT_FALSE(sv::isValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(sv::isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(sv::isValidUtf8("\xE2\x82"));      // cut short
}

TEST(Text, CutsOnCharacterBoundaries) {
    const std::string text = "aé€\xF0\x9F\x8E\xB5";  // 1 + 2 + 3 + 4 bytes
    EXPECT_EQ(sv::cutUtf8(text, 100), text);
    // The limit counts bytes. At 2, "é" would need bytes 2–3, so only "a" fits. At 5, "€" would
    // need up to byte 6, so the result stays at "aé", 3 bytes.
    EXPECT_EQ(sv::cutUtf8(text, 2), "a");
    EXPECT_EQ(sv::cutUtf8(text, 3), "aé");
    EXPECT_EQ(sv::cutUtf8(text, 5), "aé");
    EXPECT_EQ(sv::cutUtf8(text, 9), "aé€");
    EXPECT_EQ(sv::cutUtf8(text, 0), "");

    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    // Six bytes hold five characters' worth of bytes plus the terminator; "aé€" needs 6 + 1, so
    // only "aé" fits. The return is the count of bytes copied, without the terminator.
    EXPECT_EQ(sv::copyToBuffer(buffer, sizeof buffer, text), 3u);
    EXPECT_STREQ(buffer, "aé");
    // A size of 1 leaves room only for the terminator, and a size of 0 writes nothing at all, so
    // buffer[0] keeps its 'x'.
    EXPECT_EQ(sv::copyToBuffer(buffer, 1, text), 0u);
    EXPECT_STREQ(buffer, "");
    buffer[0] = 'x';
    EXPECT_EQ(sv::copyToBuffer(buffer, 0, text), 0u);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(Text, ConvertsLegacyCodePages) {
    struct Case {
        std::string bytes;
        const char* charset;
        const char* utf8;
    };
    const std::vector<Case> cases = {
        {"caf\xE9 \x80 \x93quote\x94", "WINDOWS-1252", "café € “quote”"},
        {"\x8F\xE0\xA8\xA2\xA5\xE2", "CP866", "Привет"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "WINDOWS-1251", "Привет"},
    };
    // Every case must convert both ways, and legacyToUtf8 must agree with toUtf8 for input that is
    // not valid UTF-8.
    for (const auto& c : cases) {
        EXPECT_EQ(sv::toUtf8(c.bytes, c.charset).value_or("<failed>"), c.utf8) << c.charset;
        EXPECT_EQ(sv::fromUtf8(c.utf8, c.charset).value_or("<failed>"), c.bytes) << c.charset;
        EXPECT_EQ(sv::legacyToUtf8(c.bytes, c.charset), c.utf8) << c.charset;
    }
    // Valid UTF-8 is never re-read as a legacy page.
    EXPECT_EQ(sv::legacyToUtf8("Привет", "CP866"), "Привет");
    // A character without a Windows-1252 form is refused, not approximated.
    EXPECT_FALSE(sv::fromUtf8("Привет", "WINDOWS-1252").has_value());
    // A byte Windows-1252 leaves undefined does not lose the rest of the text.
    EXPECT_EQ(sv::legacyToUtf8("a\x81z\xE9", "WINDOWS-1252"), "a\xEF\xBF\xBDz\xC3\xA9");
    // An unknown charset name yields no value.
    EXPECT_FALSE(sv::toUtf8("x", "NO-SUCH-CHARSET").has_value());
}

}  // namespace
