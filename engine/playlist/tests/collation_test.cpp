// The collation of sorting and finding: names in the locale's order (accents
// with their letters, case ignored, digits and hyphens as the locale has
// them, Russian names, the rules of other locales), plFind agreeing with the
// sort keys on every pair of a mix of awkward texts, and the locale taken
// from the user's settings.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/playlist/tests/playlist_fixture.h"
#include "platform/text.h"

namespace sv::test {
namespace {

// Lines carrying only a name, every other field left at its default.
std::vector<Line> linesNamed(const std::vector<std::string>& names) {
    std::vector<Line> lines;
    for (const std::string& name : names) lines.push_back({name});
    return lines;
}

TEST(PlaylistCollation, SortsInTheOrderOfTheLocale) {
    struct Case {
        const char* what;
        const char* locale;  // ICU's; "" is the root collation
        int32_t type;
        std::vector<Line> lines;
        std::vector<std::string> expected;  // names
    };
    // Each case gives a collation locale, a sort type and the input lines; expectations compare
    // names only, even where descriptions or folders decide the order.
    const std::vector<Case> cases{
        {"accented names among plain ones",
         "",
         1,
         linesNamed({"Zebra", "Frank", "\u00C9dith", "Dave"}),
         {"Dave", "\u00C9dith", "Frank", "Zebra"}},
        {"an accent counts only between names otherwise equal",
         "",
         1,
         linesNamed({"eclairs", "\u00C9dith", "\u00E9clair", "eclair"}),
         {"eclair", "\u00E9clair", "eclairs", "\u00C9dith"}},
        {"case is ignored",
         "",
         1,
         linesNamed({"beta", "Gamma", "alphabet", "ALPHA"}),
         {"ALPHA", "alphabet", "beta", "Gamma"}},
        {"digits before letters, compared as text",
         "",
         1,
         linesNamed({"Track 2", "track 10", "2pac", "Track 1"}),
         {"2pac", "Track 1", "track 10", "Track 2"}},
        {"spaces and hyphens count, before letters",
         "",
         1,
         linesNamed({"ab", "a-ha", "Abba", "a b"}),
         {"a b", "a-ha", "ab", "Abba"}},
        {"Russian names: \u0401 with \u0415, Cyrillic after Latin",
         "",
         1,
         linesNamed({"\u042F\u043D\u0430", "\u0401\u043B\u043A\u0438\u043D",
                     "\u0416\u0443\u043A\u043E\u0432", "\u0415\u043B\u0438\u0441\u0435\u0435\u0432",
                     "\u0430\u0431\u0440\u0430\u043C\u043E\u0432", "Zorn"}),
         {"Zorn", "\u0430\u0431\u0440\u0430\u043C\u043E\u0432",
          "\u0415\u043B\u0438\u0441\u0435\u0435\u0432", "\u0401\u043B\u043A\u0438\u043D",
          "\u0416\u0443\u043A\u043E\u0432", "\u042F\u043D\u0430"}},
        {"Russian locale: Cyrillic before Latin",
         "ru",
         1,
         linesNamed({"Zorn", "\u042F\u043D\u0430", "\u0401\u043B\u043A\u0438\u043D", "Abba"}),
         {"\u0401\u043B\u043A\u0438\u043D", "\u042F\u043D\u0430", "Abba", "Zorn"}},
        {"root: \u00C4 with A",
         "",
         1,
         linesNamed({"Zorn", "\u00C4rlig", "Arm"}),
         {"\u00C4rlig", "Arm", "Zorn"}},
        {"Swedish locale: \u00C4 after Z",
         "sv",
         1,
         linesNamed({"Zorn", "\u00C4rlig", "Arm"}),
         {"Arm", "Zorn", "\u00C4rlig"}},
        {"names the collator holds equal (a soft hyphen) keep one order",
         "",
         1,
         linesNamed({"x\u00ADy", "Xz", "xy"}),
         {"xy", "x\u00ADy", "Xz"}},
        {"descriptions break ties in the same order",
         "",
         0,
         {{"/a/x.mp3", 0, 0, "Zoe"}, {"/b/x.mp3", 0, 0, "\u00C9mile"}, {"/c/x.mp3", 0, 0, "dan"}},
         {"/c/x.mp3", "/b/x.mp3", "/a/x.mp3"}},
        {"folders first, then the file names",
         "",
         0x10000,
         {{"/m/\u00C9t\u00E9.mp3"},
          {"/m/Zoo", 0, 0x408},
          {"/m/Fall.mp3"},
          {"/m/\u00C9cole", 0, 0x408}},
         {"/m/\u00C9cole", "/m/Zoo", "/m/\u00C9t\u00E9.mp3", "/m/Fall.mp3"}},
    };
    for (const Case& c : cases) {
        const ScopedCollation collation(c.locale);
        const PlaylistPtr pl = playlistOf(c.lines);
        // The case's type is passed to plSort, which runs under the collation locale constructed
        // just before.
        plSort(pl.get(), c.type, -1, -1);
        EXPECT_EQ(namesOf(pl.get()), c.expected) << c.what;
    }
}

// Reduces a comparison to -1, 0 or 1, so results of different magnitude can be matched, e.g.
// sign(-7) = 0 - 1 = -1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// plFind compares names with its query as the sort keys order them, in every
// locale, also for texts the collator holds equal (a soft hyphen, composed
// and decomposed accents), case pairs whose lower case differs in length,
// and bytes that are not UTF-8. Names compare equal only when they are
// equal without regard to case.
TEST(PlaylistCollation, FindingComparesAsTheSortKeysOrder) {
    // Pieces combine into texts that mix case pairs, accents, separators, digits, ß against ss and
    // raw byte sequences within one string.
    const std::vector<std::string> pieces{
        "a",      "A",      "e",      "\u00E9", "\u00C9",   "E\u0301", "\u0451", "\u0401",
        "\u0435", "z",      " ",      "-",      "\u00AD",   "1",       "10",     "\u00DF",
        "ss",     "\u0130", "\u212A", "\xC3",   "\xFF\xFE", "\xE2\x82"};
    // A fixed seed draws the same texts on every run, so any failure repeats.
    std::mt19937 generator(1919);
    const auto randomText = [&] {
        std::string text;
        // Joins 0 to 4 pieces, so the empty text is drawn too.
        for (size_t n = generator() % 5; n > 0; --n) text += pieces[generator() % pieces.size()];
        return text;
    };
    for (const char* locale : {"", "ru", "sv"}) {
        const ScopedCollation collation(locale);
        for (int round = 0; round < 2000; ++round) {
            const std::string x = randomText();
            // On every fourth round y is x upper-cased, forcing case pairs; otherwise both texts
            // are drawn at random.
            const std::string y = round % 4 ? randomText() : sv::upperCase(x);
            // Keys for x at index 0 and y at index 1, with only the name filled in.
            engine::SortKeys keys(2, 0);
            keys.add({}, x, {});
            keys.add({}, y, {});
            const int byKeys = sign(keys.compare(0, 1));
            // The query holds y and is compared against x, matching compare(0, 1) of x against y,
            // so the two signs must agree.
            EXPECT_EQ(sign(engine::CollatedQuery(y).compare(x)), byKeys)
                << locale << ": " << x << " / " << y;
            // Equal keys must mean equal texts apart from case.
            if (byKeys == 0) EXPECT_EQ(sv::lowerCase(x), sv::lowerCase(y)) << x << " / " << y;
        }
    }
}

TEST(PlaylistCollation, FindsANameInAnyCaseButNotWithOtherAccents) {
    const ScopedCollation collation("ru");
    const std::string yolkin = "\u0401\u043B\u043A\u0438\u043D";
    // Two case variants of yolkin, one name spelled with Е in place of Ё, and two unrelated names.
    const PlaylistPtr pl = playlistOf({{"\u0416\u0443\u043A\u043E\u0432"},
                                       {sv::lowerCase(yolkin)},
                                       {"\u0415\u043B\u043A\u0438\u043D"},
                                       {yolkin},
                                       {"Zorn"}});
    std::vector<int32_t> list{0, 1, 2, 3, 4};
    // plFind searches this index, so it is first sorted with type 1 over all five lines.
    plSortIndex(pl.get(), 1, list.data(), -1);
    int32_t first = -1, last = -1;
    // The upper-cased query finds both case variants, adjacent in the sorted index, so last -
    // first is 1.
    plFind(pl.get(), sv::upperCase(yolkin).c_str(), list.data(), &first, &last);
    ASSERT_EQ(last - first, 1);
    for (int32_t k = first; k <= last; ++k)
        EXPECT_TRUE(sv::equalsNoCase(plGetName(pl.get(), list[size_t(k)]), yolkin));
    // The query with Е finds only the Елкин line, not the Ё ones, so first equals last.
    plFind(pl.get(), "\u0415\u041B\u041A\u0418\u041D", list.data(), &first, &last);
    EXPECT_EQ(first, last);
    EXPECT_EQ(plGetName(pl.get(), list[size_t(first)]),
              std::string("\u0415\u043B\u043A\u0438\u043D"));
}

TEST(PlaylistCollation, LocaleOfTheUser) {
    struct Name {
        const char* posix;
        const char* icu;
    };
    // The codeset and @modifier are dropped, and C, C.UTF-8, POSIX and the empty name map to the
    // root collation "".
    for (const Name& name : std::vector<Name>{{"sv_SE.UTF-8", "sv_SE"},
                                              {"ru_RU.KOI8-R", "ru_RU"},
                                              {"de_DE@euro", "de_DE"},
                                              {"ru", "ru"},
                                              {"C", ""},
                                              {"C.UTF-8", ""},
                                              {"POSIX", ""},
                                              {"", ""}})
        EXPECT_EQ(engine::icuLocaleOf(name.posix), name.icu) << name.posix;

    // The process's own collation locale comes first; a test program runs in C.
    if (std::string(std::setlocale(LC_COLLATE, nullptr)) != "C") GTEST_SKIP();
    struct Case {
        std::optional<std::string> all, collate, lang;
        const char* expected;
    };
    // The three variables are saved first and restored at the end, so later tests see the
    // environment they started with.
    const char* const variables[] = {"LC_ALL", "LC_COLLATE", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    // A nullopt value unsets its variable; any other value, the empty one included, is set.
    const auto setAll = [&](const std::vector<std::optional<std::string>>& values) {
        for (size_t k = 0; k < values.size(); ++k) {
            if (values[k])
                setenv(variables[k], values[k]->c_str(), 1);
            else
                unsetenv(variables[k]);
        }
    };
    // LC_ALL wins over LC_COLLATE, which wins over LANG; empty values are passed over as if unset,
    // C.UTF-8 gives the root collation, and so does an environment with none of the three.
    const std::vector<Case> cases{
        {"ru_RU.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8", "ru_RU"},
        {std::nullopt, "sv_SE.UTF-8", "de_DE.UTF-8", "sv_SE"},
        {"", "", "de_DE.UTF-8", "de_DE"},
        {std::nullopt, std::nullopt, "C.UTF-8", ""},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        setAll({c.all, c.collate, c.lang});
        EXPECT_EQ(engine::userCollationLocale(), c.expected) << c.expected;
    }
    setAll(saved);
}

}  // namespace
}  // namespace sv::test
