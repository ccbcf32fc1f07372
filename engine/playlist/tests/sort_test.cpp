// Sorting and finding: every sort key and modifier (the ID3v1 keys on small
// files the tests write, one with a comment that fails the ID3v1.1 test),
// reverse, shuffle with a seed, ranges and external index lists, the
// quicksort on many equal keys, and plFind on duplicate names, names that
// continue with a space, and names in other cases. Orders are those of the
// root collation (collation_test.cpp has the locales').
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_fixture.h"
#include "platform/text.h"

namespace sv::test {
namespace {

// "name" or "name#desc" of every line, in order.
std::vector<std::string> labelsOf(Playlist pl) {
    // The description is appended after '#' only when it is not empty, so lines of equal name stay
    // distinguishable in expectations.
    std::vector<std::string> labels;
    for (int32_t i = 0; i < plGetCount(pl); ++i) {
        std::string label = plGetName(pl, i);
        if (*plGetDesc(pl, i)) label += std::string("#") + plGetDesc(pl, i);
        labels.push_back(label);
    }
    return labels;
}

// An identity index list, 0 to count-1, which is the starting point for plSortIndex and plFind.
std::vector<int32_t> allLines(Playlist pl) {
    std::vector<int32_t> list(size_t(plGetCount(pl)));
    std::iota(list.begin(), list.end(), 0);
    return list;
}

// Each case sorts the whole list with one type, and the case names state what each type and
// modifier bit selects. kFolder and kList are line flags that mark a folder and a playlist for the
// grouping modifiers.
TEST(PlaylistSort, KeysAndModifiers) {
    const ScopedCollation root;
    const int32_t kFolder = 0x408, kList = 0x404;
    const std::vector<Line> kinds{{"/m/a.mp3"},
                                  {"/m/b", 0, kFolder},
                                  {"/m/c.m3u", 0, kList},
                                  {"/m/z", 0, kFolder},
                                  {"/m/0.mp3"}};
    struct Case {
        const char* what;
        int32_t type;
        std::vector<Line> lines;
        std::vector<std::string> expected;
    };
    // Type 0 compares the last component without case, giving a, b, C; equal file names fall back
    // to the description, so x.mp3 with 1 comes before x.mp3 with 2. The 'a b' case shows that the
    // whole name is compared before the description: both 'a' lines come before 'a b', although
    // one of them has description z. Type 3 only reverses the current order, so a c b d becomes d
    // b c a.
    const std::vector<Case> cases{
        {"file name, any case",
         0,
         {{"/z/b.mp3"}, {"/a/C.mp3"}, {"/y/a.mp3"}},
         {"/y/a.mp3", "/z/b.mp3", "/a/C.mp3"}},
        {"file name, description breaks ties",
         0,
         {{"/a/x.mp3", 0, 0, "2"}, {"/b/x.mp3", 0, 0, "1"}, {"/c/w.mp3", 0, 0, "3"}},
         {"/c/w.mp3#3", "/b/x.mp3#1", "/a/x.mp3#2"}},
        {"path", 1, {{"/b/a"}, {"/a/z"}, {"/A/y"}}, {"/A/y", "/a/z", "/b/a"}},
        {"accented letters with their plain ones",
         0,
         {{"/m/\u00E9clair"}, {"/m/Zebra"}, {"/m/\u00C4rger"}, {"/m/eclair"}},
         {"/m/\u00C4rger", "/m/eclair", "/m/\u00E9clair", "/m/Zebra"}},
        {"a name never falls between two lines of a shorter name",
         1,
         {{"a", 0, 0, "z"}, {"a b"}, {"a", 0, 0, "a"}},
         {"a#a", "a#z", "a b"}},
        {"title: the description, else the file name without extension",
         2,
         {{"/m/1.mp3", 0, 0, "beta"}, {"/m/Gamma.mp3"}, {"/m/2.mp3", 0, 0, "Alpha"}},
         {"/m/2.mp3#Alpha", "/m/1.mp3#beta", "/m/Gamma.mp3"}},
        {"title without its leading number",
         0x80000 + 2,
         {{"1", 0, 0, "10 - b"}, {"2", 0, 0, "2 - c"}, {"3", 0, 0, "07. a"}},
         {"3#07. a", "1#10 - b", "2#2 - c"}},
        {"folders, playlists, the rest",
         0x10000,
         kinds,
         {"/m/b", "/m/z", "/m/c.m3u", "/m/0.mp3", "/m/a.mp3"}},
        {"the rest, folders, playlists",
         0x40000,
         kinds,
         {"/m/0.mp3", "/m/a.mp3", "/m/b", "/m/z", "/m/c.m3u"}},
        {"folders first wins over plain first",
         0x50000,
         kinds,
         {"/m/b", "/m/z", "/m/c.m3u", "/m/0.mp3", "/m/a.mp3"}},
        {"grouping survives the stripped number",
         0x90000,
         {{"/m/1 c.mp3"}, {"/m/2 b", 0, kFolder}, {"/m/10 a", 0, kFolder}},
         {"/m/10 a", "/m/2 b", "/m/1 c.mp3"}},
        {"reverse", 3, {{"a"}, {"c"}, {"b"}, {"d"}}, {"d", "b", "c", "a"}},
        {"reverse, odd count", 3, {{"a"}, {"c"}, {"b"}}, {"b", "c", "a"}},
    };
    for (const Case& c : cases) {
        const PlaylistPtr pl = playlistOf(c.lines);
        // -1, -1 sorts the whole playlist.
        plSort(pl.get(), c.type, -1, -1);
        EXPECT_EQ(labelsOf(pl.get()), c.expected) << c.what;
        // Sorting must move the names, descriptions and infos together with the line records.
        expectInStep(pl.get());
    }
}

// Only a number at the very start is stripped, together with the separators that follow it. ' 7 x'
// starts with a space and stays, 'Song 7' stays, and '123', which is all digits, leaves nothing.
TEST(PlaylistSort, StripLeadingNumber) {
    struct Case {
        const char* text;
        const char* stripped;
    };
    const std::vector<Case> cases{
        {"07 - Song", "Song"}, {"07. Song", "Song"}, {"3)Song", "Song"},
        {"12 -.- x", "x"},     {"7 - - x", "- x"},   {"123", ""},
        {"Song 7", "Song 7"},  {" 7 x", " 7 x"},     {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::stripLeadingNumber(c.text), c.stripped) << c.text;
}

TEST(PlaylistSort, RangesAndIndexLists) {
    const PlaylistPtr pl = playlistOf({{"e"}, {"c"}, {"a"}, {"b"}, {"d"}});
    plSort(pl.get(), 1, 1, 3);
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"e", "a", "b", "c", "d"}));
    plSort(pl.get(), 1, 4, 4);
    plSort(pl.get(), 1, 3, 9);  // outside: nothing
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"e", "a", "b", "c", "d"}));

    // The lines stay; only the list is ordered.
    std::vector<int32_t> list = allLines(pl.get());
    plSortIndex(pl.get(), 1, list.data(), -1);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3, 4, 0}));
    std::vector<int32_t> some{4, 0, 2};
    plSortIndex(pl.get(), 3, some.data(), 3);
    EXPECT_EQ(some, (std::vector<int32_t>{2, 0, 4}));
    plSortIndex(pl.get(), 1, some.data(), 3);
    EXPECT_EQ(some, (std::vector<int32_t>{2, 4, 0}));
    std::vector<int32_t> outside{1, 7, 0};
    // A list that holds an index past the end, 7, is left untouched.
    plSortIndex(pl.get(), 1, outside.data(), 3);
    EXPECT_EQ(outside, (std::vector<int32_t>{1, 7, 0}));
    EXPECT_EQ(namesOf(pl.get()), (std::vector<std::string>{"e", "a", "b", "c", "d"}));
}

TEST(PlaylistSort, ShuffleRepeatsWithTheSameSeed) {
    std::vector<Line> lines;
    for (int i = 0; i < 40; ++i) lines.push_back({std::to_string(i)});
    const auto shuffled = [&](uint32_t seed) {
        const PlaylistPtr pl = playlistOf(lines);
        engine::seedPlaylistRandom(seed);
        // Type 4 shuffles using the generator seeded just before it, so the same seed repeats the
        // order and the result is a permutation of the lines.
        plSort(pl.get(), 4, -1, -1);
        expectInStep(pl.get());
        return namesOf(pl.get());
    };
    const std::vector<std::string> first = shuffled(7);
    EXPECT_EQ(shuffled(7), first);
    EXPECT_NE(shuffled(8), first);
    std::vector<std::string> original;
    for (const Line& line : lines) original.push_back(line.name);
    EXPECT_NE(first, original);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), original.begin()));
}

// Many equal keys and long runs stress the partition's bounds (under the
// sanitizers too); the result must be ordered and hold every line once.
TEST(PlaylistSort, QuicksortOrdersManyEqualKeys) {
    // A fixed seed keeps the rounds reproducible. Sizes run from 1 to 1844 lines. Each name is one
    // to three copies of a, b or c, so there are at most nine names, upper-cased on even rounds;
    // with four descriptions this makes long runs of equal keys.
    std::mt19937 generator(12345);
    for (int round = 0; round < 20; ++round) {
        std::vector<Line> lines;
        const int size = 1 + round * 97;
        for (int i = 0; i < size; ++i) {
            const std::string name(1 + generator() % 3, static_cast<char>('a' + generator() % 3));
            lines.push_back(
                {round % 2 ? name : sv::upperCase(name), 0, 0, std::to_string(generator() % 4)});
        }
        const PlaylistPtr pl = playlistOf(lines);
        plSort(pl.get(), 1, -1, -1);
        const std::vector<Line> sorted = linesOf(pl.get());
        // Type 1 compares names without case and then descriptions; for these ASCII names that
        // matches the order of the lower-cased bytes.
        const auto key = [](const Line& line) {
            return std::pair(sv::lowerCase(line.name), line.desc);
        };
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                                   [&](const Line& a, const Line& b) { return key(a) < key(b); }));
        EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), lines.begin()));
    }
}

// The collation helpers give exactly what the text module gives: appendLowered
// is lowerCase, compareLowered(x, lowerCase(y)) is compareNoCase(x, y), on
// texts that mix ASCII, multi-byte characters whose lower case is ASCII or of
// another length, and bytes that are not UTF-8.
TEST(PlaylistCollation, AgreesWithTheTextModule) {
    // Dotted capital I and the Kelvin sign lower-case to ASCII letters; the
    // last three pieces are not UTF-8.
    const std::vector<std::string> pieces{"A",      "a",          "z",      " ",      "-",
                                          "\u00C4", "\u00E4",     "\u0130", "\u212A", "\u00DF",
                                          "\u03A3", "\U0001F3B5", "\xC3",   "\xFF",   "\xE2\x82"};
    std::mt19937 generator(4242);
    const auto randomText = [&] {
        std::string text;
        for (size_t n = generator() % 6; n > 0; --n) text += pieces[generator() % pieces.size()];
        return text;
    };
    // The size of compareLowered's result is not fixed; only its sign is checked against
    // compareNoCase.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (int round = 0; round < 3000; ++round) {
        // The first 200 rounds prefix /m/ so that the texts also take the path form.
        const std::string x = round < 200 ? "/m/" + randomText() : randomText();
        const std::string y = round < 200 ? "/m/" + randomText() : randomText();
        std::string lowered;
        engine::appendLowered(lowered, x);
        EXPECT_EQ(lowered, sv::lowerCase(x)) << x;
        EXPECT_EQ(sign(engine::compareLowered(x, sv::lowerCase(y))), sv::compareNoCase(x, y))
            << x << " / " << y;
        // A text compared with its own lower case must be equal, even when it holds bytes that are
        // not UTF-8.
        EXPECT_EQ(engine::compareLowered(x, sv::lowerCase(x)), 0) << x;
    }
}

// A 128-byte ID3v1 tag; the comment is 30 bytes, so its last two bytes are
// the ID3v1.1 zero and track when `track` is given.
std::string id3v1(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, int track) {
    // The layout is 3 bytes for TAG, then title, artist and album of 30 bytes each, a 4-byte year
    // and a 30-byte comment, 127 bytes in all, plus the genre byte. Bytes 125 and 126 are the
    // comment's last two. Each field is cut or padded with zero bytes to its size.
    std::string tag = "TAG";
    const auto field = [&](const std::string& text, size_t size) {
        tag += text.substr(0, size) + std::string(size - std::min(size, text.size()), '\0');
    };
    field(title, 30);
    field(artist, 30);
    field(album, 30);
    field(year, 4);
    field(comment, 30);
    if (track > 0) {
        tag[125] = '\0';
        tag[126] = static_cast<char>(track);
    }
    return tag + '\x0C';  // genre
}

class PlaylistTagSort : public PlaylistFixture {};

TEST_F(PlaylistTagSort, Id3v1Keys) {
    const ScopedCollation root;
    // The artist '  Beta  ' checks trimming, and t2's title holds a zero byte followed by junk.
    // bad's artist starts with a byte that is read as Windows-1252.
    makeFile("t10.mp3", "audio" + id3v1("Zulu", "  Beta  ", "Mid", "1999", "", 10));
    makeFile("t2.mp3",
             "audio" + id3v1(std::string("yankee\0junk", 11), "alpha", "Last", "2001", "", 2));
    // A comment of thirty characters: byte 125 is not zero, so byte 126 ('4') is
    // comment text, not a track number.
    makeFile("bad.mp3", "audio" + id3v1("X-ray", "\xC4rzte", "first", "1980",
                                        "abcdefghijklmnopqrstuvwxyz1234", 0));
    // none.mp3 has no tag and the CD name has no file, so both take the untagged place.
    makeFile("none.mp3", "audio without a tag");
    const std::vector<Line> lines{{music("t10.mp3"), 0, 0, "t10"},
                                  {music("none.mp3"), 0, 0, "none"},
                                  {music("t2.mp3"), 0, 0, "t2"},
                                  {music("bad.mp3"), 0, 0, "bad"},
                                  {"CD:\\1a2b3c4d\\track01.cda", 0, 0, "cd"}};
    struct Case {
        const char* what;
        int32_t type;
        std::vector<std::string> expected;  // descriptions
    };
    // Artist order traces as cd and none, untagged and ordered by description, then alpha, Ärzte
    // and Beta. Tracks compare as decimal text, so track 10 sorts before track 2, and bad, with no
    // track, joins the untagged lines. With the number stripped every track key is empty, so the
    // descriptions alone decide.
    const std::vector<Case> cases{
        {"artist: untagged first, fields trimmed, Windows-1252 read",
         10,
         {"cd", "none", "t2", "bad", "t10"}},
        {"title", 11, {"cd", "none", "bad", "t2", "t10"}},
        {"album", 12, {"cd", "none", "bad", "t2", "t10"}},
        {"year", 13, {"cd", "none", "bad", "t10", "t2"}},
        {"track: decimal text; no track without the ID3v1.1 zero",
         16,
         {"bad", "cd", "none", "t10", "t2"}},
        {"track, number stripped: the descriptions decide",
         0x80000 + 16,
         {"bad", "cd", "none", "t10", "t2"}},
    };
    for (const Case& c : cases) {
        // A fresh playlist for each case, so every sort starts from the same order.
        const PlaylistPtr pl = playlistOf(lines);
        plSort(pl.get(), c.type, -1, -1);
        EXPECT_EQ(descsOf(pl.get()), c.expected) << c.what;
    }
}

struct Found {
    int32_t first;
    int32_t last;
    bool operator==(const Found&) const = default;
};

Found find(Playlist pl, const char* name, const int32_t* list) {
    // -2 marks a value that plFind did not write, as distinct from the -1 it reports when nothing
    // matches.
    Found found{-2, -2};
    plFind(pl, name, list, &found.first, &found.last);
    return found;
}

TEST(PlaylistFind, RunsOfOneName) {
    const ScopedCollation root;
    const PlaylistPtr empty = engine::newPlaylist();
    const int32_t none[1] = {0};
    // An empty playlist reports -1, -1.
    EXPECT_EQ(find(empty.get(), "a", none), (Found{-1, -1}));

    const PlaylistPtr pl = playlistOf({{"/m/b"},
                                       {"/m/a", 0, 0, "z"},
                                       {"/m/a b"},
                                       {"/m/A", 0, 0, "a"},
                                       {"/m/\u00C4rger"},
                                       {"/m/a", 0, 0, "m"},
                                       {"/m/a-c"},
                                       {"/m/c"}});
    // With no index list the call reports -1, -1 here, although lines named /m/a are present.
    EXPECT_EQ(find(pl.get(), "/m/a", nullptr), (Found{-1, -1}));
    std::vector<int32_t> list = allLines(pl.get());
    plSortIndex(pl.get(), 1, list.data(), -1);
    struct Case {
        const char* name;
        Found found;
    };
    // Sorted: /m/A#a, /m/a#m, /m/a#z, /m/a b, /m/a-c, /m/Ärger, /m/b, /m/c.
    const std::vector<Case> cases{
        {"/m/a", {0, 2}},   {"/M/A", {0, 2}},          {"/m/a b", {3, 3}}, {"/m/b", {6, 6}},
        {"/m/c", {7, 7}},   {"/M/\u00E4rger", {5, 5}}, {"/m/", {-1, -1}},  {"/m/aa", {-1, -1}},
        {"/m/d", {-1, -1}}, {"/m/a ", {-1, -1}},       {"", {-1, -1}},
    };
    // Results are positions in the sorted list, not line numbers. Names match whole and without
    // case: /M/A finds the three a lines, while /m/, /m/aa and '/m/a ' with its trailing space
    // fall between runs and find nothing.
    for (const Case& c : cases) EXPECT_EQ(find(pl.get(), c.name, list.data()), c.found) << c.name;
}

// Every name's run holds exactly the lines of that name, found through an
// index sorted by plSortIndex: sort and find agree on one collation.
TEST(PlaylistFind, EveryNameOfALargeListIsFoundWhole) {
    // 600 lines are drawn from seven stems. The counts are keyed by the lower-cased name, so a and
    // A count as one name, while ä and Ä x stay apart.
    std::mt19937 generator(99);
    const std::vector<std::string> stems{"a", "a b", "A", "a-b", "\u00E4", "\u00C4 x", "b"};
    std::vector<Line> lines;
    std::map<std::string, int> counts;
    for (int i = 0; i < 600; ++i) {
        const std::string name = "/m/" + stems[generator() % stems.size()];
        lines.push_back({name, 0, 0, std::string(1, static_cast<char>(' ' + generator() % 90))});
        ++counts[sv::lowerCase(name)];
    }
    const PlaylistPtr pl = playlistOf(lines);
    std::vector<int32_t> list = allLines(pl.get());
    plSortIndex(pl.get(), 1, list.data(), -1);
    for (const auto& [name, count] : counts) {
        const Found found = find(pl.get(), name.c_str(), list.data());
        // The run's length must equal the count, and every line inside the run must equal the name
        // without case.
        EXPECT_EQ(found.last - found.first + 1, count) << name;
        for (int32_t k = found.first; k <= found.last; ++k)
            EXPECT_TRUE(sv::equalsNoCase(plGetName(pl.get(), list[size_t(k)]), name));
    }
}

}  // namespace
}  // namespace sv::test
