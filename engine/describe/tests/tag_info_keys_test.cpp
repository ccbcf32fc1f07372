// Reading tag-information texts: the key search, sized outputs cut on a
// character boundary, and the five standard values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

// Appends count copies of piece; a count of 0 or less gives "".
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(TagInfoKeys, FindsTheFirstMatchAfterALineFeedOrAtTheStart) {
    // found is the expected result (-1 when true, 0 when false); value is what the buffer must
    // hold afterwards, "" on every miss.
    struct Case {
        std::string text, key;
        bool found;
        std::string value;
    };
    // A key matches only at the start of the text or right after a LF, and only when "=" follows
    // it. So "itle" and "xtitle" miss, and the second line of "subtitle=S\ntitle=T" gives "T". The
    // value runs to the next LF, so "a=b" keeps its second "=".
    const std::vector<Case> cases = {
        {"title=A\nartist=B", "title", true, "A"},
        {"title=A\nartist=B", "itle", false, ""},
        {"title=A\nartist=B", "artist", true, "B"},
        {"x=1\nx=2", "x", true, "1"},
        {"subtitle=S\ntitle=T", "title", true, "T"},  // a key is not a line's suffix
        {"xtitle=A", "title", false, ""},
        {"Title=A", "title", false, ""},  // exact case
        {"title=\nartist=B", "title", true, ""},
        {"format=a=b\n", "format", true, "a=b"},
        {"", "title", false, ""},
        {"title=A", "", false, ""},
    };
    for (const Case& c : cases) {
        // Starting from "old" shows that a miss still overwrites the buffer with "".
        char value[256] = "old";
        EXPECT_EQ(getTagInfoKey(c.text.c_str(), c.key.c_str(), value, sizeof value),
                  c.found ? -1 : 0)
            << c.text << " / " << c.key;
        EXPECT_EQ(std::string(value), c.value) << c.text << " / " << c.key;
    }
}

TEST(TagInfoKeys, ValueIsCutToTheCallersBuffer) {
    const std::string text = "title=" + repeated("\xC3\xA9", 150) + "\nartist=B";  // 300 bytes
    // The buffer holds 24 bytes filled with '#', but only 16 are passed as the size, so any write
    // past the size shows up.
    char value[16 + 8];
    std::fill(std::begin(value), std::end(value), '#');
    EXPECT_EQ(getTagInfoKey(text.c_str(), "title", value, 16), -1);
    // At most 15 bytes fit. Seven 2-byte pieces take 14, and an eighth would need byte 15 and 16,
    // so the value stops at 14 rather than split a piece.
    EXPECT_EQ(std::string(value), repeated("\xC3\xA9", 7));  // 14 bytes: no half character
    EXPECT_EQ(value[16], '#');

    // A size of 1 leaves room only for the terminator, yet the key still counts as found.
    EXPECT_EQ(getTagInfoKey(text.c_str(), "title", value, 1), -1);
    EXPECT_EQ(std::string(value), "");
    value[0] = '#';
    // A size of 0 writes nothing, not even a terminator.
    EXPECT_EQ(getTagInfoKey(text.c_str(), "title", value, 0), -1);
    EXPECT_EQ(value[0], '#');
    // A null value buffer still reports whether the key exists.
    EXPECT_EQ(getTagInfoKey(text.c_str(), "artist", nullptr, 256), -1);
    EXPECT_EQ(getTagInfoKey(nullptr, "artist", value, 16), 0);
}

TEST(TagInfoKeys, DecodesTheFiveValues) {
    struct Case {
        std::string text;
        bool any;
        std::string title, artist, album, year;
        int32_t track;
    };
    // The result is true when any of the five texts is non-empty. The track text counts even when
    // it is no number ("7/12", an overflowing value), but the number is then 0. Keys outside the
    // five ("format", "length") give false.
    const std::vector<Case> cases = {
        {"title=T\nartist=A\nalbum=B\nyear=1999\ntrack=3", true, "T", "A", "B", "1999", 3},
        {"artist=A", true, "", "A", "", "", 0},
        {"track=0", true, "", "", "", "", 0},  // the track text counts, even "0"
        {"track=07", true, "", "", "", "", 7},
        {"track=7/12", true, "", "", "", "", 0},
        {"track=99999999999", true, "", "", "", "", 0},
        {"track=12345678901234567", true, "", "", "", "", 0},  // read through 16 bytes
        {"format=MP3\nlength=3", false, "", "", "", "", 0},
        {"", false, "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        char title[256], artist[256], album[256], year[256];
        // -5 proves the track is always written, with 0 when the key is missing.
        int32_t track = -5;
        EXPECT_EQ(decodeTagInfo(c.text.c_str(), title, artist, album, year, &track), c.any ? -1 : 0)
            << c.text;
        EXPECT_EQ(std::string(title), c.title) << c.text;
        EXPECT_EQ(std::string(artist), c.artist) << c.text;
        EXPECT_EQ(std::string(album), c.album) << c.text;
        EXPECT_EQ(std::string(year), c.year) << c.text;
        EXPECT_EQ(track, c.track) << c.text;
    }
}

TEST(TagInfoKeys, DecodedTextsFitTheirBuffers) {
    // 100 three-byte pieces; 255 bytes hold exactly 85 of them, so the cut at 255 falls on a
    // boundary.
    const std::string snowmen = repeated("\xE2\x98\x83", 100);  // 300 bytes
    const std::string text = "title=" + snowmen + "\nyear=" + snowmen;
    char title[256 + 8], year[256 + 8];
    std::fill(std::begin(title), std::end(title), '#');
    std::fill(std::begin(year), std::end(year), '#');
    // Null outputs for artist, album and track are accepted.
    EXPECT_EQ(decodeTagInfo(text.c_str(), title, nullptr, nullptr, year, nullptr), -1);
    EXPECT_EQ(std::string(title), snowmen.substr(0, 255));
    EXPECT_EQ(std::string(year), snowmen.substr(0, 255));
    // Byte 256 lies past the SV_DESC_SIZE bytes a field may use and must keep its '#'.
    EXPECT_EQ(title[256], '#');
    EXPECT_EQ(year[256], '#');
}

}  // namespace
