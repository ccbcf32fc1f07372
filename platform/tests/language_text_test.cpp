// Language text files as bytes: keyed texts, and the extension of a file by
// additions, which keeps every byte of it.
#include "platform/language_text.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// A key is split off at the first "###" only, so later marks stay in the text and an empty key is
// kept; text without all three marks is not keyed.
TEST(LanguageText, KeyedTextSplitsAtTheFirstMark) {
    EXPECT_EQ(splitKeyedText("Key###Default"), (LanguageEntry{"Key", "Default"}));
    EXPECT_EQ(splitKeyedText("###Default"), (LanguageEntry{"", "Default"}));
    EXPECT_EQ(splitKeyedText("A###b###c"), (LanguageEntry{"A", "b###c"}));
    EXPECT_EQ(splitKeyedText("no key ## here"), std::nullopt);
}

TEST(LanguageText, AdditionsGoAfterTheLastByte) {
    // Bad holds a line break, so it is never written; Old is written only when the file lacks that
    // key, and each written line ends in CRLF.
    const std::vector<LanguageEntry> additions{{"New", "new"}, {"Old", "other"}, {"Bad", "a\nb"}};
    const struct {
        std::string file;
        std::string language;
        std::string expected;
    } cases[] = {
        {"", "en", "New=new\r\nOld=other\r\n"},
        {"Old=old\r\n", "en", "Old=old\r\nNew=new\r\n"},
        {"Old=old", "en", "Old=old\r\nNew=new\r\n"},
        {"x\r", "en", "x\rNew=new\r\nOld=other\r\n"},
        {"\xEF\xBB\xBFOld=old\n", "en", "\xEF\xBB\xBFOld=old\nNew=new\r\n"},
        // Legacy files come back as UTF-8.
        {"Old=\xEF\xF0\xE8\n", "ru", "Old=при\nNew=new\r\n"},
        {"Old=\xE9t\xE9\n", "en", "Old=été\nNew=new\r\n"},
    };
    // A file without a final line end gets CRLF before the additions, a lone CR counts as an end,
    // a BOM stays, and the language picks how non-UTF-8 bytes are read.
    for (const auto& c : cases)
        EXPECT_EQ(LanguageText::withAdditions(c.file, c.language, additions), c.expected) << c.file;
}

TEST(LanguageText, ParsedAdditionsReadBackTheSame) {
    LanguageText text = LanguageText::parse("A=1\r\n", "en");
    text.add("A", "2");
    text.add("k=ey", "v");
    EXPECT_EQ(text.find("A"), "1");
    EXPECT_EQ(text.find("k=ey"), "v");
    // A key holding "=" is found whole, and also under its part before the first "=", as the
    // written line reads back.
    EXPECT_EQ(text.find("k"), "ey=v");
    EXPECT_FALSE(text.wasLegacy());
    EXPECT_TRUE(LanguageText::parse("A=\xFF", "en").wasLegacy());
}

}  // namespace
}  // namespace sv
