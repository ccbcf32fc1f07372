// Texts from outside files in the file-check record: tags of any length and
// any bytes end up as valid UTF-8, cut to their fields on character
// boundaries, one value per line. The tags are written by the tests byte by
// byte (ID3v2.4 and ID3v1 on an MP3, a RIFF INFO chunk on a WAV).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "decoders/common/record_text.h"
#include "decoders/tests/fixtures.h"
#include "decoders/tests/harness.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kEverything = SV_CHECK_TYPE | SV_CHECK_INFO | SV_CHECK_TAG_LIST |
                                SV_CHECK_LENGTH | SV_CHECK_FORMAT | SV_CHECK_TAG_INFO;

std::string syncSafe(size_t size) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[size_t(3 - i)] = char((size >> (7 * i)) & 0x7F);
    return bytes;
}

// An ID3v2.4 tag of UTF-8 text frames.
std::string id3v2(const std::vector<std::pair<std::string, std::string>>& frames) {
    std::string body;
    for (const auto& [id, text] : frames)
        body += id + syncSafe(text.size() + 1) + std::string("\0\0\x03", 3) + text;
    return std::string("ID3\x04\0\0", 6) + syncSafe(body.size()) + body;
}

std::string id3v1(const std::string& title, const std::string& album, const std::string& year,
                  int track) {
    const auto field = [](const std::string& text, size_t size) {
        return (text + std::string(size, '\0')).substr(0, size);
    };
    return "TAG" + field(title, 30) + field("", 30) + field(album, 30) + field(year, 4) +
           field("", 28) + '\0' + char(track) + '\x11';
}

std::string le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char(value >> (8 * i));
    return bytes;
}

// A WAV file with a LIST INFO chunk of text chunks ("INAM" the title,
// "IART" the artist, "IPRD" the album).
std::string wavWithTexts(const std::string& wav,
                         const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string body;
    for (const auto& [id, text] : texts) {
        std::string padded = text + '\0';
        if (padded.size() & 1) padded += '\0';
        body += id + le32(uint32_t(text.size() + 1)) + padded;
    }
    std::string out = wav + "LIST" + le32(uint32_t(4 + body.size())) + "INFO" + body;
    out.replace(4, 4, le32(uint32_t(out.size() - 8)));
    return out;
}

// Every text field ends within its size and holds valid UTF-8.
void expectSoundFields(const checkFileRec& file) {
    const auto check = [](const char* field, size_t size, const char* what) {
        const size_t length = strnlen(field, size);
        EXPECT_LT(length, size) << what;
        EXPECT_TRUE(sv::decoders::isValidUtf8(std::string_view(field, length))) << what;
    };
    check(file.typeDescription, sizeof file.typeDescription, "type");
    check(file.information, sizeof file.information, "information");
    check(file.tagInformation, SV_TAG_INFORMATION_MAX + 1, "tag information");
    check(file.tagList, sizeof file.tagList, "tag list");
    check(file.format, sizeof file.format, "format");
}

class OutsideTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!sv::test::hasTool("lame")) GTEST_SKIP() << "lame is needed to make an MP3";
        sv::test::writeWav(dir.file("tone.wav"), sv::test::tone(44100, 2, 16, 0.5));
        ASSERT_TRUE(
            sv::test::runTool({"lame", "--quiet", dir.file("tone.wav"), dir.file("plain.mp3")}));
        mp3 = sv::test::readFile(dir.file("plain.mp3"));
    }
    sv::test::TempDir dir;
    std::string mp3;
    std::unique_ptr<checkFileRec> file = std::make_unique<checkFileRec>();
};

TEST_F(OutsideTexts, LongTagsAreCutOnCharacterBoundaries) {
    std::string euros;
    for (int i = 0; i < 2000; ++i) euros += "\xE2\x82\xAC";  // 6000 bytes
    sv::test::writeFile(dir.file("long.mp3"), id3v2({{"TIT2", euros}, {"TALB", euros}}) + mp3);
    ASSERT_EQ(sv::test::mpg123Decoder().check(dir.file("long.mp3"), kEverything, *file), SV_OK);
    expectSoundFields(*file);
    // "title=" and as many whole euro signs as 4096 bytes hold.
    EXPECT_EQ(std::string(file->tagInformation), "title=" + euros.substr(0, 1363 * 3));
    EXPECT_GT(strlen(file->information), 4000u);

    // libsndfile keeps text chunks of up to about 2 KiB: three of them overflow the field.
    const std::string shorter = euros.substr(0, 666 * 3);
    sv::test::writeFile(dir.file("long.wav"),
                        wavWithTexts(sv::test::readFile(dir.file("tone.wav")),
                                     {{"INAM", shorter}, {"IART", shorter}, {"IPRD", shorter}}));
    ASSERT_EQ(sv::test::sndfileDecoder().check(dir.file("long.wav"), kEverything, *file), SV_OK);
    expectSoundFields(*file);
    EXPECT_EQ(std::string(file->tagInformation),
              "title=" + shorter + "\nartist=" + shorter +
                  "\nalbum=" + euros.substr(0, 26 * 3));  // 4095 bytes
}

TEST_F(OutsideTexts, ValuesStayOnTheirLine) {
    sv::test::writeFile(
        dir.file("odd.mp3"),
        id3v2({{"TIT2", "Song"}, {"TPE1", "Line one\nLine two\r\x01!"}, {"TRCK", "12/20"}}) + mp3);
    ASSERT_EQ(sv::test::mpg123Decoder().check(dir.file("odd.mp3"), kEverything, *file), SV_OK);
    EXPECT_STREQ(file->tagInformation,
                 "title=Song\nartist=Line one Line two  !\nalbum=\nyear=\ntrack=12");
    EXPECT_STREQ(file->tagList, "id3v2=2.4");
    EXPECT_NE(std::string(file->information).find("\nArtist: Line one Line two  !\n"),
              std::string::npos);
}

TEST_F(OutsideTexts, LegacyBytesAreReadAsWindows1252) {
    sv::test::writeFile(dir.file("v1.mp3"), mp3 + id3v1("Caf\xE9 \x80", "Album", "1987", 5));
    ASSERT_EQ(sv::test::mpg123Decoder().check(dir.file("v1.mp3"), kEverything, *file), SV_OK);
    expectSoundFields(*file);
    EXPECT_STREQ(file->tagInformation,
                 "title=Caf\xC3\xA9 \xE2\x82\xAC\nartist=\nalbum=Album\nyear=1987\ntrack=5");
    EXPECT_STREQ(file->tagList, "id3v1=1.1");

    sv::test::writeFile(
        dir.file("legacy.wav"),
        wavWithTexts(sv::test::readFile(dir.file("tone.wav")), {{"INAM", "Caf\xE9"}}));
    ASSERT_EQ(sv::test::sndfileDecoder().check(dir.file("legacy.wav"), kEverything, *file), SV_OK);
    EXPECT_STREQ(file->tagInformation, "title=Caf\xC3\xA9\nartist=\nalbum=\nyear=\ntrack=0");
    EXPECT_STREQ(file->tagList, "riff=info");
}

}  // namespace
