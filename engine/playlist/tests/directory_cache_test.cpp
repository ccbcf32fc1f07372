// The directory cache of removable media, on a fake medium: a second read
// comes from the cache, also when the disc is mounted at another place (only
// names on the medium move), option 0x800, media without a cache, separate
// discs, damaged cache files, names too long to store, stores that append,
// rewrites that drop dead entries, and the user's own cache folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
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

    // The disc leaves: its folders are read from the cache or not at all.
    // Returns what a folder on the disc is called now.
    std::string takeDiscAway() {
        fs::rename(music("disc"), music("away"));
        media = {{music("elsewhere"), kSerial}};
        return music("elsewhere");
    }
    void bringDiscBack() {
        fs::rename(music("away"), music("disc"));
        media = {{music("disc"), kSerial}};
    }
    // The lines a listing of the disc has when the disc is mounted at `mount`.
    std::vector<Line> mountedAt(std::vector<Line> lines, const std::string& mount) const {
        for (Line& line : lines)
            if (line.name.starts_with(music("disc")))
                line.name = mount + line.name.substr(music("disc").size());
        return lines;
    }

    const std::string offMedium = "/not-on-the-disc/y.mp3";
};

// An entry of a cache file where its lengths lay it: [start, end).
struct StoredEntry {
    std::string name;
    size_t start = 0;
    size_t end = 0;
    size_t streamStart() const { return start + 8 + name.size() + 1; }
};

std::vector<StoredEntry> entriesOf(const std::string& bytes) {
    std::vector<StoredEntry> entries;
    size_t at = 8;
    uint32_t nameBytes = 0;
    uint32_t streamBytes = 0;
    while (at + 4 <= bytes.size()) {
        std::memcpy(&nameBytes, bytes.data() + at, 4);
        if (nameBytes == 0 || at + 8 + nameBytes > bytes.size()) break;
        std::memcpy(&streamBytes, bytes.data() + at + 4 + nameBytes, 4);
        const size_t end = at + 8 + nameBytes + streamBytes;
        if (end > bytes.size()) break;
        entries.push_back({bytes.substr(at + 4, nameBytes - 1), at, end});
        at = end;
    }
    return entries;
}

std::vector<std::string> namesOf(const std::vector<StoredEntry>& entries) {
    std::vector<std::string> names;
    for (const StoredEntry& entry : entries) names.push_back(entry.name);
    return names;
}

ino_t inodeOf(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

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

TEST_F(DirectoryCache, AStoreAppendsItsEntryAndLeavesTheRestOfTheFile) {
    loaded(music("disc/album"));
    const std::string first = readFile(cacheFile());
    const ino_t inode = inodeOf(cacheFile());
    makeFile("disc/other/c.mp3");
    loaded(music("disc/other"));

    const std::string second = readFile(cacheFile());
    EXPECT_EQ(inodeOf(cacheFile()), inode);
    EXPECT_EQ(second.substr(0, first.size()), first);
    const std::vector<StoredEntry> entries = entriesOf(second);
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"album", "other"}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].start, first.size());
    EXPECT_EQ(entries[1].end, second.size());
}

// Entries a lookup never answers with (damaged ones, later ones of a name
// already there, a torn tail) are dead. A store appends while they are at
// most half of the file, and rewrites it with the live entries otherwise;
// either way every live entry stays readable.
TEST_F(DirectoryCache, DeadEntriesAreDroppedOnlyWhenTheyAreMostOfTheFile) {
    for (int i = 0; i < 30; ++i) makeFile("disc/big/track" + std::to_string(i) + ".mp3");
    makeFile("disc/one/a.mp3");
    makeFile("disc/two/b.mp3");
    makeFile("disc/new/n.mp3");
    std::map<std::string, std::vector<Line>> listings;
    for (const std::string name : {"big", "one", "two", "new"})
        listings[name] = loaded(music("disc/" + name), 0x800);
    for (const std::string name : {"big", "one", "two"}) loaded(music("disc/" + name));
    const std::string good = readFile(cacheFile());
    const std::vector<StoredEntry> entries = entriesOf(good);
    ASSERT_EQ(namesOf(entries), (std::vector<std::string>{"big", "one", "two"}));
    // An item size other than 28 in the stream's array header; the lengths stay sound.
    const auto damaged = [&](const StoredEntry& entry) {
        std::string bytes = good;
        const uint32_t itemSize = 27;
        std::memcpy(bytes.data() + entry.streamStart() + 12, &itemSize, 4);
        return bytes;
    };
    const std::string bigEntry = good.substr(entries[0].start, entries[0].end - entries[0].start);

    struct Case {
        std::string what, bytes, load;
        bool rewritten;
        std::vector<std::string> namesAfter;
    };
    const std::vector<Case> cases{
        {"a small damaged entry in the middle",
         damaged(entries[1]),
         "one",
         false,
         {"big", "one", "two", "one"}},
        {"a damaged entry larger than the rest",
         damaged(entries[0]),
         "big",
         true,
         {"one", "two", "big"}},
        {"copies of a live entry",
         good + bigEntry + bigEntry,
         "new",
         true,
         {"big", "one", "two", "new"}},
        {"a torn last entry",
         good.substr(0, entries[2].end - 5),
         "new",
         false,
         {"big", "one", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(cacheFile(), c.bytes);
        const ino_t inode = inodeOf(cacheFile());
        EXPECT_EQ(loaded(music("disc/" + c.load)), listings[c.load]);

        const std::string after = readFile(cacheFile());
        const std::vector<StoredEntry> entriesAfter = entriesOf(after);
        EXPECT_EQ(namesOf(entriesAfter), c.namesAfter);
        EXPECT_EQ(entriesAfter.empty() ? 0 : entriesAfter.back().end, after.size());
        EXPECT_EQ(inodeOf(cacheFile()) != inode, c.rewritten);
        if (!c.rewritten && !entriesAfter.empty()) {
            const size_t appendedAt = entriesAfter.back().start;
            EXPECT_EQ(after.substr(0, appendedAt), c.bytes.substr(0, appendedAt));
        }

        const std::string mount = takeDiscAway();
        for (const std::string& name : c.namesAfter)
            EXPECT_EQ(loaded(mount + "/" + name), mountedAt(listings[name], mount)) << name;
        bringDiscBack();
    }
}

// Where this user cannot write the CD database folder, entries go to the
// per-user directory; a cache already in the CD database folder is still read.
TEST_F(DirectoryCache, StoresGoToThePerUserFolderWhenTheCddbFolderIsNotWritable) {
    makeFile("disc/other/c.mp3");
    const std::vector<Line> album = loaded(music("disc/album"), 0x800);
    const std::vector<Line> other = loaded(music("disc/other"), 0x800);
    const std::string cddb = dir.file("cddb");
    const auto setPermissions = [&](fs::perms perms) {
        for (const auto& item : fs::recursive_directory_iterator(cddb))
            fs::permissions(item.path(), perms, fs::perm_options::remove);
        fs::permissions(cddb, perms, fs::perm_options::remove);
    };
    struct Case {
        std::string what;
        bool rootWritesAnyway;
        std::function<void()> lockOut, letIn;
        bool baseCacheKept;
    };
    const std::vector<Case> cases{
        {"read-only folders and file", true,
         [&] { setPermissions(fs::perms::all & ~(fs::perms::owner_read | fs::perms::owner_exec)); },
         [&] {
             for (const auto& item : fs::recursive_directory_iterator(cddb))
                 fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add);
             fs::permissions(cddb, fs::perms::owner_all, fs::perm_options::add);
             fs::remove_all(cddb);
         },
         true},
        {"a file in the folder's place", false,
         [&] {
             fs::remove_all(cddb);
             writeFile(cddb, "not a folder");
         },
         [&] { fs::remove(cddb); }, false},
    };
    const std::string own = engine::perUserDirectoryCachePath(kSerial);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions do not stop root; that case runs for other users only.
        if (c.rootWritesAnyway && ::geteuid() == 0) continue;
        fs::remove_all(fs::path(own).parent_path());
        loaded(music("disc/album"));
        ASSERT_TRUE(fs::exists(cacheFile()));
        c.lockOut();
        const std::string base = readFile(cacheFile());

        EXPECT_EQ(loaded(music("disc/other")), other);
        EXPECT_EQ(namesOf(entriesOf(readFile(own))), std::vector<std::string>{"other"});
        EXPECT_EQ(readFile(cacheFile()), base);

        const std::string mount = takeDiscAway();
        EXPECT_EQ(loaded(mount + "/other"), mountedAt(other, mount));
        if (c.baseCacheKept) {
            EXPECT_EQ(loaded(mount + "/album"), mountedAt(album, mount));
        }
        bringDiscBack();
        c.letIn();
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
