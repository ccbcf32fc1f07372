// The directory cache of removable media, on a fake medium: a second read
// comes from the cache, also when the disc is mounted at another place (only
// names on the medium move), option 0x800, media without a cache, separate
// discs, damaged cache files and names too long to store.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_files_fixture.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

class DirectoryCache : public PlaylistFilesFixture {
  protected:
    void SetUp() override {
        PlaylistFilesFixture::SetUp();
        makeFile("disc/album/a.mp3");
        makeFile("disc/album/b.mp3");
        makeFile("disc/album/list.m3u",
                 "a.mp3\r\n..\\other\\c.mp3\r\nC:\\x.mp3\r\nC:\r\n" + offMedium + "\r\n");
        media.push_back({music("disc"), kSerial});
    }

    static constexpr uint32_t kSerial = 0x1a2b3c4d;
    std::string cacheFile(uint32_t serial = kSerial) const {
        char name[64];
        std::snprintf(name, sizeof name, "cddb/rmedia/%8.8x/dircache", serial);
        return dir.file(name);
    }
    // The whole disc is gone from where it was: whatever is read now came from the cache.
    void moveDisc(const std::string& to) {
        fs::create_directories(fs::path(music(to)).parent_path());
        fs::rename(music("disc"), music(to));
        media = {{music(to), kSerial}};
    }

    const std::string offMedium = "/not-on-the-disc/y.mp3";
};

TEST_F(DirectoryCache, ASecondReadComesFromTheCacheWhereverTheDiscIsMounted) {
    const std::vector<Line> folder = loaded(music("disc/album"));
    const std::vector<Line> list = loaded(music("disc/album/list.m3u"));
    ASSERT_EQ(folder.size(), 3u);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(readFile(cacheFile()).substr(0, 8), "SVDC0002");

    moveDisc("mnt/cdrom");
    fs::remove_all(music("mnt/cdrom/album"));
    const auto moved = [&](std::vector<Line> lines) {
        for (Line& line : lines)
            if (line.name.starts_with(music("disc")))
                line.name = music("mnt/cdrom") + line.name.substr(music("disc").size());
        return lines;
    };
    EXPECT_EQ(loaded(music("mnt/cdrom/album")), moved(folder));
    const std::vector<Line> movedList = loaded(music("mnt/cdrom/album/list.m3u"));
    EXPECT_EQ(movedList, moved(list));
    // Names off the medium and drive forms keep their text.
    EXPECT_EQ(movedList[2].name, "C:\\x.mp3");
    EXPECT_EQ(movedList[3].name, "C:");
    EXPECT_EQ(movedList[4].name, offMedium);
}

TEST_F(DirectoryCache, OnlyMediaAreCachedAndOnlyWithoutOption0x800) {
    loaded(music("disc/album"), 0x800);
    EXPECT_FALSE(fs::exists(cacheFile()));

    makeFile("hdd/a.mp3");
    EXPECT_EQ(loaded(music("hdd")).size(), 1u);
    EXPECT_FALSE(fs::exists(dir.file("cddb")));

    // Two discs with the same folder names keep separate caches.
    loaded(music("disc/album"));
    makeFile("disc2/album/only.mp3");
    media.push_back({music("disc2"), 0x99});
    EXPECT_EQ(loaded(music("disc2/album")).size(), 1u);
    EXPECT_TRUE(fs::exists(cacheFile(0x99)));
    EXPECT_EQ(loaded(music("disc/album")).size(), 3u);

    // An entry once stored is not replaced: the disc changed, the cache did not.
    makeFile("disc/album/new.mp3");
    EXPECT_EQ(loaded(music("disc/album")).size(), 3u);
}

// Damaged cache files are read up to the damage and never crash a load; a
// store keeps the good entries and drops what follows the damage.
TEST_F(DirectoryCache, DamagedCacheFilesAreNeverTrusted) {
    loaded(music("disc/album"));
    const std::string good = readFile(cacheFile());
    const auto withInt32 = [&](size_t offset, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    const size_t nameBytes = std::string("album").size() + 1;
    struct Case {
        std::string what, bytes;
    };
    const std::vector<Case> cases{
        {"wrong magic", "SVDC0001" + good.substr(8)},
        {"name length 0", withInt32(8, 0)},
        {"name length 261", withInt32(8, 261)},
        {"name length beyond the file", withInt32(8, 0xFFFFFFFF)},
        {"stream length beyond the file", withInt32(12 + nameBytes, 0x7FFFFFFF)},
        {"stream length short", withInt32(12 + nameBytes, 20)},
        {"stream cut", good.substr(0, good.size() - 3)},
        {"stream damaged", withInt32(12 + nameBytes + 4 + 12, 27)},
        {"no terminator",
         [&] {
             std::string bytes = good;
             bytes[12 + nameBytes - 1] = 'x';
             return bytes;
         }()},
    };
    fs::remove_all(music("disc/album"));
    makeFile("disc/album/now.mp3");
    for (const Case& c : cases) {
        writeFile(cacheFile(), c.bytes);
        const std::vector<Line> lines = loaded(music("disc/album"));
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0].name, music("disc/album/now.mp3")) << c.what;
        // The store that followed wrote a readable cache holding the new listing.
        const std::string rewritten = readFile(cacheFile());
        EXPECT_EQ(rewritten.substr(0, 8), "SVDC0002") << c.what;
        EXPECT_NE(rewritten.find(music("disc/album/now.mp3").substr(music("disc").size() + 1)),
                  std::string::npos);
    }
}

TEST_F(DirectoryCache, NamesTooLongForAnEntryAreNotStored) {
    std::string deep = "disc";
    while (deep.size() < 280) deep += "/" + std::string(60, 'd');
    makeFile(deep + "/a.mp3");
    EXPECT_EQ(loaded(music(deep)).size(), 1u);
    EXPECT_FALSE(fs::exists(cacheFile()));
}

}  // namespace
}  // namespace sv::test
