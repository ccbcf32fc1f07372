// The title format: placeholders with and without defaults, conditionals that
// nest, doubled signs, signs and '%' at the end, values that look like format
// text, trimming and the cut into the 256-byte buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/id3.h"

namespace {

// Tag fields for one formatDesc call; `file` is set by default, so %f and %e have a value unless a
// case overrides it, while the empty strings and track 0 count as unset.
struct Values {
    const char* file = "/music/Some Song.mp3";
    const char* title = "";
    const char* artist = "";
    const char* album = "";
    const char* year = "";
    int32_t track = 0;
};

std::string format(const std::string& pattern, const Values& v) {
    // The 256 bytes formatDesc may use, plus 8 guard bytes; all are prefilled with '#' so that a
    // stray write past the limit shows up as a changed byte.
    char out[256 + 8];
    std::fill(std::begin(out), std::end(out), '#');
    formatDesc(pattern.c_str(), v.file, v.title, v.artist, v.album, v.year, v.track, out);
    // A byte still '#' at index 256 means nothing was written beyond the 256-byte result buffer.
    EXPECT_EQ(out[256], '#') << "wrote past the buffer";
    return out;
}

// With every field set (track 3, artist A, title T), the outer condition holds and the inner one
// adds "3. ", giving 3. A "T"; an unset title falls back to its default "Unknown".
const std::string kDefault = "@[%a%t][@[%n][%n. ]%a \"%t\"]";

TEST(TitleFormat, CasesOfTheSystem) {
    Values none;
    // From the file "/m/a.b.flac", %e takes the text after the last dot ("flac") and %f the name
    // before it ("a.b").
    Values all{"/m/a.b.flac", "T", "A", "X", "1999", 3};
    Values artistOnly;
    artistOnly.artist = "A";
    Values album;
    album.album = "X";
    struct Case {
        std::string pattern;
        Values values;
        std::string result;
    };
    // Among these, a doubled sign yields one literal sign, an unknown placeholder or a trailing
    // '%' yields nothing, and an unset track prints "xx".
    const std::vector<Case> cases = {
        {kDefault, all, "3. A \"T\""},
        {kDefault, artistOnly, "A \"Unknown\""},
        {kDefault, none, ""},
        {"%%a", all, "%a"},
        {"@@", none, "@"},
        {"!!x", none, "!x"},
        {"%n", none, "xx"},
        {"%N|%A|%T|%B|%Y", all, "3|A|T|X|1999"},
        {"%e / %f", all, "flac / a.b"},
        {"%e", Values{"/m/noext"}, "Unknown"},
        {"%q%", all, ""},
        {"@[%b][(%b)]", none, ""},
        {"@[%b][(%b)]", album, "(X)"},
        {"![%y][no year]", none, "no year"},
        {"![%y][no year]", all, ""},
        {"@[%a][by @[%t][%t]![%t][nothing]]", all, "by T"},
        {"@[%a][by @[%b][%b]![%b][nothing]]", artistOnly, "by nothing"},
        {"@[@[%a][x]][inner]", all, "inner"},
        {"!x[kept]", all, "kept"},  // an unbracketed condition is empty and takes one character
        {"@[%a][unclosed", all, "unclosed"},
        {"  padded  ", none, "padded"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.pattern, c.values), c.result) << c.pattern;
}

TEST(TitleFormat, EveryPlaceholderAndItsDefault) {
    Values all{"/m/a.b.flac", "T", "A", "X", "1999", 3};
    // The path "/m/" has no file name, so %f and %e fall back to defaults like the empty fields.
    Values none{"/m/"};
    const std::vector<std::pair<std::string, std::string>> placeholders = {
        {"%a", "A"}, {"%t", "T"},    {"%b", "X"},  {"%y", "1999"},
        {"%n", "3"}, {"%e", "flac"}, {"%f", "a.b"}};
    for (const auto& [pattern, value] : placeholders) {
        std::string upper = pattern;
        // Turns the placeholder letter to upper case, e.g. "%a" to "%A", which must give the same
        // value.
        upper[1] = static_cast<char>(upper[1] - 'a' + 'A');
        EXPECT_EQ(format(pattern, all), value) << pattern;
        EXPECT_EQ(format(upper, all), value) << upper;
        // Unset placeholders print their default: "xx" for the track, "Unknown" for the rest.
        EXPECT_EQ(format(pattern, none), pattern == "%n" ? "xx" : "Unknown") << pattern;
        // Conditions see no defaults.
        EXPECT_EQ(format("@[" + pattern + "][set]", none), "") << pattern;
        // An empty condition selects the '!' body, so "unset" appears even though the placeholder
        // alone would print a default.
        EXPECT_EQ(format("![" + pattern + "][unset]", none), "unset") << pattern;
    }
}

TEST(TitleFormat, FormsOfSignsAndBrackets) {
    Values all{"/m/a.b.flac", "T", "A", "X", "1999", 3};
    Values none;
    struct Case {
        std::string pattern;
        Values values;
        std::string result;
    };
    // A sign at the very end consumes nothing, and an unbracketed condition consumes one whole
    // UTF-8 character, never part of one.
    const std::vector<Case> cases = {
        {"x@", all, "x"},  // a sign at the end takes nothing and reads nothing beyond
        {"x!", none, "x"},
        {"x%", all, "x"},
        {"x@[", all, "x"},
        {"x@[%a", all, "xa"},  // no matching ']': the condition takes '[', the body '%'
        {"!![x]", none, "![x]"},
        {"@@[%a][x]", all, "@[A][x]"},
        {"a@[%a][]b", all, "ab"},
        {"@[ \t][space]", none, ""},  // conditions are trimmed
        {"@[ \x01 ][kept]", all, ""},
        {"!x", all, ""},
        {"@\xC3\xA9[kept]z", all, "z"},  // an unbracketed condition takes a whole character
        {"!\xC3\xA9[kept]z", all, "keptz"},
        {"%\xC3\xA9z", all, "z"},  // '%' and a character that is no placeholder: nothing
        {"@[![%b][x]][inner][rest]", none, "inner[rest]"},
        {"@[%a][@[%t][@[%b][@[%y][%y]]]]", all, "1999"},
        {"![%a][@[%t][t]]@[%a][a]", all, "a"},
        {"\t%a\n", all, "A"},
        {"%f", Values{"C:\\music\\a.b.mp3"}, "a.b"},
        {"%e", Values{"CD:\\1a2b3c4d\\track01.cda"}, "cda"},
        {"%f|%e", Values{"/m/.hidden"}, "Unknown|hidden"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.pattern, c.values), c.result) << c.pattern;
}

TEST(TitleFormat, ValuesAreNeverReadAsFormat) {
    // Fields are file, title, artist, album, year, track, so %a reads the artist text and %f the
    // file stem "%a"; each is copied literally, not parsed again.
    Values v{"/m/%a.mp3", "%a", "%t @[%b][x] !![y] %%", "%n", "@", 0};
    EXPECT_EQ(format("%a|%t|%b|%y|%f", v), "%t @[%b][x] !![y] %%|%a|%n|@|%a");
    EXPECT_EQ(format(kDefault, v), "%t @[%b][x] !![y] %% \"%a\"");
}

TEST(TitleFormat, NonAsciiValues) {
    Values v{"/m/\xC3\xA9t\xC3\xA9.mp3", "J\xC3\xB3ga", "Bj\xC3\xB6rk", "", "", 2};
    EXPECT_EQ(format(kDefault, v), "2. Bj\xC3\xB6rk \"J\xC3\xB3ga\"");
    EXPECT_EQ(format("%f", v), "\xC3\xA9t\xC3\xA9");
}

TEST(TitleFormat, DeepNestingEndsWithoutExhaustingTheStack) {
    std::string pattern;
    // 20000 nested conditions: the test must finish without exhausting the stack, and the result
    // must still fit in 255 bytes.
    for (int i = 0; i < 20000; ++i) pattern += "@[%a][";
    pattern += "x" + std::string(20000, ']');
    Values v;
    v.artist = "A";
    EXPECT_LE(format(pattern, v).size(), 255u);
}

TEST(TitleFormat, ResultIsCutOnACharacterBoundary) {
    std::string title;
    for (int i = 0; i < 100; ++i) title += "☃";  // 300 bytes
    Values v;
    v.title = title.c_str();
    const std::string result = format("%t", v);
    // 255 usable bytes hold exactly 85 three-byte snowmen, so no cut is needed inside a character.
    EXPECT_EQ(result.size(), 255u);
    EXPECT_EQ(result, title.substr(0, 255));

    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";  // 400 bytes of two-byte characters
    v.title = accents.c_str();
    // 255 bytes would split the 128th two-byte character, so the result drops back to 254 bytes.
    EXPECT_EQ(format("%t", v), accents.substr(0, 254));
    v.title = "";
    v.artist = accents.c_str();
    // One ASCII byte plus 254 bytes of accents fills all 255 bytes; the next character's lead byte
    // would need byte 256.
    EXPECT_EQ(format("x%a", v), "x" + accents.substr(0, 254));
}

}  // namespace
