// The tag-information text of files: ID3v2 completed from ID3v1, the track
// rules, the decoders' text when there are no tags, descriptions through the
// title format, and the plug-ins' file-system hook.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/describe/internal.h"
#include "engine/describe/tests/describe_fixture.h"
#include "engine/engine.h"

namespace {

using sv::test::DescribeFixture;
using Frames = std::vector<std::pair<std::string, std::string>>;

// The text tagInfo yields for tagged files: all five keys in this order, even when empty, with the
// track in decimal (0 for none).
std::string fiveLines(const std::string& title, const std::string& artist, const std::string& album,
                      const std::string& year, int track) {
    return "title=" + title + "\nartist=" + artist + "\nalbum=" + album + "\nyear=" + year +
           "\ntrack=" + std::to_string(track);
}

TEST_F(DescribeFixture, Id3v2IsCompletedFromId3v1) {
    struct Case {
        const char* name;
        Frames v2;
        bool v1;  // ID3v1: title "V1 Title", artist "V1 Artist", track 5
        std::string text;
    };
    // Empty ID3v2 values are filled from ID3v1. A TRCK of "7/12" is no number, so its 0 takes the
    // ID3v1 track 5. A LF inside a frame becomes a space, so it cannot start a new key line. With
    // no tags at all the text is "".
    const std::vector<Case> cases = {
        {"v2 title, v1 the rest", {{"TIT2", "T"}}, true, fiveLines("T", "V1 Artist", "", "", 5)},
        {"v2 only",
         {{"TIT2", "T"}, {"TPE1", "A"}, {"TALB", "B"}, {"TYER", "1999"}, {"TRCK", "3"}},
         false,
         fiveLines("T", "A", "B", "1999", 3)},
        {"last frame wins",
         {{"TIT2", "first"}, {"TIT2", "second"}},
         false,
         fiveLines("second", "", "", "", 0)},
        {"TRCK 07", {{"TRCK", "07"}}, false, fiveLines("", "", "", "", 7)},
        {"TRCK 7/12 is no number",
         {{"TRCK", "7/12"}, {"TIT2", "T"}},
         false,
         fiveLines("T", "", "", "", 0)},
        {"TRCK 7/12, then ID3v1",
         {{"TRCK", "7/12"}},
         true,
         fiveLines("V1 Title", "V1 Artist", "", "", 5)},
        {"v1 only", {}, true, fiveLines("V1 Title", "V1 Artist", "", "", 5)},
        {"non-ASCII", {{"TPE1", "Bj\xC3\xB6rk"}}, false, fiveLines("", "Bj\xC3\xB6rk", "", "", 0)},
        {"a line break cannot add a key",
         {{"TIT2", "T\nartist=Evil"}, {"TPE1", "A"}},
         false,
         fiveLines("T artist=Evil", "A", "", "", 0)},
        {"no tags", {}, false, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case writes its own file, named by the case index, so tags from one case never
        // reach the next.
        const std::string path = audioFile("case" + std::to_string(i) + ".mp3");
        if (!c.v2.empty()) writeId3v2(path, c.v2);
        // ID3v1 is written after any ID3v2 tag, so one file can carry both.
        if (c.v1) writeId3v1(path, "V1 Title", "V1 Artist", 5);
        EXPECT_EQ(tagInfo(path), c.text) << c.name;
    }
}

TEST_F(DescribeFixture, LongFramesAreCutOnACharacterBoundary) {
    std::string snowmen;
    // 100 pieces of 3 bytes make 300. The cut to 255 keeps 85 whole pieces.
    for (int i = 0; i < 100; ++i) snowmen += "\xE2\x98\x83";
    const std::string path = audioFile("long.mp3");
    writeId3v2(path, {{"TIT2", snowmen}});
    EXPECT_EQ(tagInfo(path), fiveLines(snowmen.substr(0, 255), "", "", "", 0));
}

TEST_F(DescribeFixture, WithoutTagsTheDecodersTextIsTaken) {
    // A WAV file written through libsndfile has no ID3 tags, so its text comes from the decoders.
    const std::string path = dir.file("music/tagged.wav");
    SF_INFO format{};
    format.samplerate = 8000;
    format.channels = 1;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
    ASSERT_NE(file, nullptr);
    sf_set_string(file, SF_STR_TITLE, "Wave Title");
    sf_set_string(file, SF_STR_ARTIST, "Wave Artist");
    // 800 silent frames at 8000 Hz give 0.1 s of audio data.
    const std::vector<short> silence(800, 0);
    sf_write_short(file, silence.data(), static_cast<sf_count_t>(silence.size()));
    sf_close(file);

    const std::string text = tagInfo(path);
    char value[SV_DESC_SIZE];
    // The two keys are read with getTagInfoKey instead of comparing the whole text, since decoders
    // may add keys of their own.
    EXPECT_EQ(getTagInfoKey(text.c_str(), "title", value, sizeof value), -1) << text;
    EXPECT_STREQ(value, "Wave Title");
    EXPECT_EQ(getTagInfoKey(text.c_str(), "artist", value, sizeof value), -1) << text;
    EXPECT_STREQ(value, "Wave Artist");

    // An unknown extension and a missing file both yield "".
    EXPECT_EQ(tagInfo(audioFile("nobody.xyz")), "");
    EXPECT_EQ(tagInfo(dir.file("music/missing.mp3")), "");
}

TEST_F(DescribeFixture, DescriptionsThroughTheTitleFormat) {
    using sv::engine::formatDescription;
    const std::string file = "/music/song.mp3";
    // Under the default format, track 3 leads as "3. ", and an empty title shows as "Unknown". An
    // album alone gives "".
    EXPECT_EQ(formatDescription(fiveLines("T", "A", "", "", 3), file), "3. A \"T\"");
    EXPECT_EQ(formatDescription(fiveLines("", "A", "", "", 0), file), "A \"Unknown\"");
    EXPECT_EQ(formatDescription(fiveLines("", "", "X", "", 0), file), "");
    EXPECT_EQ(formatDescription("", file), "");
    // A text with none of the five values fails decodeTagInfo, so formatDescription returns ""
    // without formatting.
    EXPECT_EQ(formatDescription("format=MP3", file), "");

    // "song" comes from the file name without folder or extension, and the empty year shows as
    // "Unknown".
    setConfigString("tagFmt", "%f: %t (%y)");
    EXPECT_EQ(formatDescription(fiveLines("T", "", "", "", 0), file), "song: T (Unknown)");
}

TEST_F(DescribeFixture, PluginsOwnTheirNamesThroughTheFileSystemHook) {
    using namespace sv::engine;
    // A name the test plug-in owns gets its text and accepts a new one. A plain path gets
    // std::nullopt, and storing to it fails.
    EXPECT_EQ(descriptionFromPlugins("test:stream"), "from the test plug-in");
    EXPECT_EQ(descriptionFromPlugins("/music/song.mp3"), std::nullopt);
    EXPECT_TRUE(storeDescriptionInPlugins("test:stream", "new"));
    EXPECT_FALSE(storeDescriptionInPlugins("/music/song.mp3", "new"));
}

}  // namespace
