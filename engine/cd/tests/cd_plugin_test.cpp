// The "cdaudio" plug-in's answers for known discs: descriptions from the CD
// database and written back into it, disc playlists in their play order,
// saving a playlist's order, the list of known discs, the file check and
// the cache folder. The database files here are written by hand, as any
// xmcd file may be.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/cd/tests/cd_fixture.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"

namespace {

using sv::test::CdFixture;

// Three tracks at 0:02:00, 3:00:00 and 4:00:00, lead-out 5:00:00.
const char* const kDiscFile =
    "# xmcd\r\n"
    "#\r\n"
    "# Track frame offsets:\r\n"
    "#\t150\r\n"
    "#\t13500\r\n"
    "#\t18000\r\n"
    "#\r\n"
    "# Leadout: 22500\r\n"
    "# Disc length: 300 seconds\r\n"
    "#\r\n"
    "# Revision: 4\r\n"
    "#\r\n"
    "DISCID=0b012a03\r\n"
    "DTITLE=Artist / Album\r\n"
    "TTITLE0=First\r\n"
    "TTITLE1=\r\n"
    "TTITLE2=Third\r\n"
    "PLAYORDER=2,0,7\r\n";

constexpr const char* kDiscName = "0b012a03.cdb";

struct Line {
    std::string name, desc;
    int32_t flags, time;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.name << " | " << line.desc << " | " << std::hex << line.flags << std::dec
               << " | " << line.time;
}

std::vector<Line> linesOf(Playlist pl) {
    std::vector<Line> lines;
    for (int32_t i = 0; i < plGetCount(pl); ++i) {
        const PlLine* record = plGetRec(pl, i);
        lines.push_back({plGetName(pl, i), plGetDesc(pl, i), record->flags, record->time});
    }
    return lines;
}

class CdPlugin : public CdFixture {
  protected:
    void SetUp() override {
        CdFixture::SetUp();
        writeRecordFile(kDiscName, kDiscFile);
    }

    std::vector<Line> loaded(const std::string& name) {
        sv::PlaylistPtr pl(createPlaylist(0));
        EXPECT_EQ(plLoad(pl.get(), name.c_str(), 0), 0) << name;
        return linesOf(pl.get());
    }

    int32_t saved(const std::vector<std::string>& names, const std::string& as) {
        sv::PlaylistPtr pl(createPlaylist(0));
        for (const std::string& name : names) plAddLine(pl.get(), nullptr, name.c_str(), "", "");
        return plSave(pl.get(), as.c_str(), 0);
    }

    std::string recordText() { return readFile(cddbFile(kDiscName)); }
};

TEST_F(CdPlugin, DescriptionsComeFromTheDatabase) {
    EXPECT_EQ(description("CD:\\0b012a03.m3u"), "Artist / Album");
    EXPECT_EQ(description("CD:\\0B012A03\\track01.cda"), "First");
    EXPECT_EQ(description("CD:\\0b012a03\\track02.cda"), "Track 2");  // empty title
    EXPECT_EQ(description("CD:\\0b012a03\\track09.cda"), "Track 9");  // no such track
    EXPECT_EQ(description("CD:\\12345678.m3u"), "Unknown");
    EXPECT_EQ(description("CD:\\12345678\\track03.cda"), "Track 3");
    EXPECT_EQ(description("CD:\\*.m3u"), "CD database");

    char text[SV_DESC_SIZE];
    EXPECT_EQ(cdaDesc("/music/a.mp3", text), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(CdPlugin, WrittenDescriptionsGoIntoTheRecordAndNowhereElse) {
    EXPECT_EQ(setDesc("CD:\\0b012a03\\track02.cda", "Second"), -1);
    EXPECT_EQ(description("CD:\\0b012a03\\track02.cda"), "Second");
    EXPECT_EQ(description("CD:\\0b012a03\\track01.cda"), "First");
    EXPECT_NE(recordText().find("TTITLE1=Second\r\n"), std::string::npos);
    EXPECT_NE(recordText().find("# Revision: 5\r\n"), std::string::npos);

    // Titles are cut on a character boundary: a disc's to 79 bytes, a track's to 255.
    std::string wide;
    for (int i = 0; i < 200; ++i) wide += "\xC3\xA9";  // é
    EXPECT_EQ(setCdaDesc("CD:\\0b012a03.m3u", wide.c_str()), -1);
    EXPECT_EQ(description("CD:\\0b012a03.m3u"), wide.substr(0, 78));
    EXPECT_EQ(setCdaDesc("CD:\\0b012a03\\track03.cda", wide.c_str()), -1);
    EXPECT_EQ(description("CD:\\0b012a03\\track03.cda"), wide.substr(0, 254));

    // A track the disc lacks, and a disc the database does not know, change nothing.
    const std::string before = recordText();
    EXPECT_EQ(setCdaDesc("CD:\\0b012a03\\track200.cda", "Nope"), -1);
    EXPECT_EQ(recordText(), before);
    EXPECT_EQ(setCdaDesc("CD:\\12345678.m3u", "Nope"), -1);
    EXPECT_FALSE(std::filesystem::exists(cddbFile("12345678.cdb")));

    // The list of discs keeps its description in the settings.
    setDesc("CD:\\*.m3u", "My discs");
    EXPECT_EQ(description("CD:\\*.m3u"), "My discs");
    char setting[SV_CONFIG_STRING_SIZE];
    configString("CDDBDesc", setting, "");
    EXPECT_STREQ(setting, "My discs");
}

TEST_F(CdPlugin, DiscPlaylistsFollowThePlayOrder) {
    // PLAYORDER 2,0,7: track 3, then track 1; 7 is no track of the disc.
    EXPECT_EQ(loaded("CD:\\0b012a03.m3u"),
              (std::vector<Line>{{"CD:\\0B012A03\\track03.cda", "Third", flCDTrack, 60000},
                                 {"CD:\\0B012A03\\track01.cda", "First", flCDTrack, 178000}}));
    EXPECT_EQ(loaded("CD:\\12345678.m3u"), std::vector<Line>{});

    writeRecordFile("00000abc.cdb", "DTITLE=\r\n# Leadout: 750\r\n");
    writeRecordFile("notes.cdb", "DTITLE=Not a disc\r\n");
    std::filesystem::create_directories(cddbFile("ffffffff.cdb"));  // a folder
    EXPECT_EQ(loaded("CD:\\*.m3u"),
              (std::vector<Line>{{"CD:\\00000abc.m3u", "Unknown", 0x2480, 10000},
                                 {"CD:\\0b012a03.m3u", "Artist / Album", 0x2480, 300000}}));
}

TEST_F(CdPlugin, SavingADiscPlaylistStoresItsOrder) {
    const std::string disc = "CD:\\0b012a03.m3u";
    auto playOrder = [&] {
        const std::string text = recordText();
        const size_t at = text.find("PLAYORDER=");
        return at == std::string::npos ? std::string("missing")
                                       : text.substr(at, text.find("\r\n", at) - at);
    };
    const std::string t1 = "CD:\\0b012a03\\track01.cda", t2 = "CD:\\0b012a03\\track02.cda",
                      t3 = "CD:\\0b012a03\\track03.cda";
    takeBroadcasts();

    EXPECT_EQ(saved({t3, t1, t2}, disc), 0);
    EXPECT_EQ(playOrder(), "PLAYORDER=2,0,1");
    // One announcement of the disc (not a second one from the save itself).
    const auto announced = takeBroadcasts(std::chrono::seconds(2));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_STREQ(announced[0].block.c_str(), "CD:\\0b012a03.m3u");

    EXPECT_EQ(saved({t1, t2, t3}, disc), 0);
    EXPECT_EQ(playOrder(), "PLAYORDER=") << "every track in order is no play order";
    EXPECT_EQ(saved({t1, t2}, disc), 0);
    EXPECT_EQ(playOrder(), "PLAYORDER=0,1") << "the deleted track stays deleted";
    // Lines that are not this disc's tracks are left out.
    EXPECT_EQ(
        saved({"/music/a.mp3", "CD:\\12345678\\track01.cda", t2, "CD:\\0b012a03\\track09.cda", t1},
              disc),
        0);
    EXPECT_EQ(playOrder(), "PLAYORDER=1,0");

    // A record that cannot be written is reported, the old file stays, and
    // no file named after the disc appears anywhere.
    const std::string before = recordText();
    sv::setAtomicWriteFaultForTest(0);
    EXPECT_EQ(saved({t2, t3}, disc), 9);
    sv::setAtomicWriteFaultForTest(-1);
    EXPECT_EQ(recordText(), before);
    EXPECT_FALSE(std::filesystem::exists("CD:\\0b012a03.m3u"));
    // A disc the database does not know keeps nothing, quietly.
    EXPECT_EQ(saved({t1}, "CD:\\12345678.m3u"), 0);
    EXPECT_FALSE(std::filesystem::exists(cddbFile("12345678.cdb")));
}

TEST_F(CdPlugin, FileCheckAndCacheFolder) {
    checkFileRec file{};
    file.fileName = "CD:\\0b012a03\\track02.cda";
    file.request = SV_CHECK_TYPE | SV_CHECK_INFO | SV_CHECK_LENGTH;
    EXPECT_EQ(checkFile(&file), 0);
    EXPECT_STREQ(file.typeDescription, "Audio CD track");
    EXPECT_STREQ(file.information, "\001CD information\nDisc ID: 0b012a03");
    EXPECT_EQ(file.lengthMs, 60000);
    EXPECT_EQ(file.furtherResult & SV_CHECKED_NO_CACHE, SV_CHECKED_NO_CACHE);

    // checkFile leaves playlists alone; the plug-in answers for its discs.
    const pluginRec* cdaudio = pluginInfoByName("cdaudio");
    ASSERT_NE(cdaudio, nullptr);
    file = {};
    file.fileName = "CD:\\0b012a03.m3u";
    file.request = SV_CHECK_TYPE | SV_CHECK_LENGTH;
    EXPECT_EQ(cdaudio->inCheckFile(&file), 0);
    EXPECT_STREQ(file.typeDescription, "Audio CD");
    EXPECT_EQ(file.lengthMs, 300000);

    // A known disc's track is not something a player can open.
    file = {};
    file.fileName = "CD:\\0b012a03\\track02.cda";
    file.request = SV_CHECK_OPEN;
    EXPECT_EQ(checkFile(&file), SV_NOT_MINE);

    // The scanner's answer for a track: the plug-in's title, length and format.
    const sv::TargetId window = sv::registerWindowTarget();
    queryInfo("CD:\\0b012a03\\track01.cda", window, 7, 3);
    sv::Message message;
    ASSERT_TRUE(sv::takeTargetMessage(window, message, std::chrono::seconds(20)));
    auto* answer = reinterpret_cast<fileInfoRec*>(message.lParam);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer->desc, "First");
    EXPECT_EQ(answer->time, 178000);
    EXPECT_EQ(answer->sizeKB, -1);
    EXPECT_STREQ(answer->info, "\nformat=CD audio, 16 bit, 44100 Hz, stereo");
    _mfree(answer);
    sv::unregisterWindowTarget(window);

    char folder[SV_PL_NAME_SIZE];
    ASSERT_EQ(getCacheDir("CD:\\0b012a03\\track01.cda", folder, 0), -1);
    EXPECT_EQ(std::string(folder), cddbFile("audiocd/0b012a03"));
}

}  // namespace
