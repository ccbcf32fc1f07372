// The title format: placeholders with and without defaults, conditionals that
// nest, doubled signs, trimming and the 256-byte cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/id3.h"

namespace {

struct Values {
    const char* file = "/music/Some Song.mp3";
    const char* title = "";
    const char* artist = "";
    const char* album = "";
    const char* year = "";
    int32_t track = 0;
};

std::string format(const std::string& pattern, const Values& v) {
    char out[257 + 8];
    std::fill(std::begin(out), std::end(out), '#');
    formatDesc(pattern.c_str(), v.file, v.title, v.artist, v.album, v.year, v.track, out);
    EXPECT_EQ(out[257], '#') << "wrote past the buffer";
    return out;
}

const std::string kDefault = "@[%a%t][@[%n][%n. ]%a \"%t\"]";

TEST(TitleFormat, CasesOfTheSystem) {
    Values none;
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

TEST(TitleFormat, ResultIsCutOnACharacterBoundary) {
    std::string title;
    for (int i = 0; i < 100; ++i) title += "☃";  // 300 bytes
    Values v;
    v.title = title.c_str();
    const std::string result = format("%t", v);
    EXPECT_EQ(result.size(), 255u);
    EXPECT_EQ(result, title.substr(0, 255));
}

}  // namespace
