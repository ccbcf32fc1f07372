// The genre table: its exact names (spelling mistakes included), numbers outside
// it, and the lookup of names and decimal texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "id3/id3.h"

namespace {

// The buffer starts as "unchanged", so a call that writes nothing shows up as that text instead of
// as empty.
std::string genreName(int32_t number) {
    char name[32] = "unchanged";
    getGenre(number, name);
    return name;
}

TEST(Genres, TableHasTheSystemsNamesAndNumbers) {
    EXPECT_EQ(genreCount(), 148);
    struct Case {
        int32_t number;
        const char* name;
    };
    // Numbers outside the table come back as their decimal text, while 255 and -1 come back empty.
    // The misspelled names are expected exactly as listed.
    const std::vector<Case> cases = {
        {0, "Blues"},
        {7, "Hip-Hop"},
        {23, "Prunks"},
        {25, "Euro-techno"},
        {67, "Psychadelic"},
        {85, "Bebob"},
        {123, "A Cappella"},
        {133, "Negerpunk"},
        {140, "Contemporary Christian"},
        {144, "Trash Metal"},
        {147, "Synthpop"},
        {148, "148"},
        {200, "200"},
        {-5, "-5"},
        {255, ""},
        {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(genreName(c.number), c.name) << c.number;
}

TEST(Genres, EveryNameLooksUpItsOwnNumber) {
    // A name listed twice, or lines that shifted, would break this.
    for (int32_t number = 0; number < genreCount(); ++number)
        EXPECT_EQ(genreIdx(genreName(number).c_str()), number) << genreName(number);
}

TEST(Genres, IndexOfNamesAndDecimalTexts) {
    struct Case {
        const char* text;
        int32_t number;
    };
    // Lookup ignores case and accepts decimal text, including negative numbers. A trailing space,
    // trailing letters, empty text and a number too large for int32 all give -1.
    const std::vector<Case> cases = {
        {"rock", 17}, {"ROCK", 17}, {"hip-hop", 7},      {"200", 200},
        {"0", 0},     {"-7", -7},   {"-1", -1},          {"Polka ", -1},
        {"17a", -1},  {"", -1},     {"Not a genre", -1}, {"99999999999", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(genreIdx(c.text), c.number) << '"' << c.text << '"';
    // A null name is rejected with -1 rather than dereferenced.
    EXPECT_EQ(genreIdx(nullptr), -1);
}

}  // namespace
