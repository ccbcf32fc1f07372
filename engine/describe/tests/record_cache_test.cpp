// The record cache through its exported calls: records by name part (exact)
// and kind (any case), lazy writes at eviction and shutdown, damaged cache
// files, the cache folder rule (plug-in hook, removable media, local files,
// names that must stay inside the data folder's cache tree), text records
// cut for short buffers, and two threads on one folder and on many.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/plugins/registry.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "platform/path.h"
#include "tests/support/temp_dir.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

// The probe reports this serial for files under the test's "disc" folder. The tests expect it to
// show up as the "1a2b3c4d" folder below cddb/rmedia.
constexpr uint32_t kSerial = 0x1a2b3c4d;

class RecordCache : public ::testing::Test {
  protected:
    void SetUp() override {
        setDebugLogPath("");
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        // XDG_DATA_HOME is moved into the temporary directory, so the engine's data folder, and
        // with it the cache tree, lives there.
        setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
        fs::create_directories(dir.file("app/bin"));
        engine::resetConfigStore(dir.file("app/bin/sonvel"));
        setConfigMode("Sonvel", 1);
        // The database folder setting decides where removable-medium records go, under
        // cddb/rmedia.
        setConfigString("cddbDir", dir.file("cddb").c_str());
        fs::create_directories(dir.file("disc"));
        const std::string mount = dir.file("disc");
        engine::setMediumProbeForTest([mount](std::string_view name) {
            std::optional<engine::Medium> medium;
            // This matches the mount itself or names with a '/' straight after it, so a sibling
            // such as "disc2" is not taken for the medium. Indexing name[mount.size()] is only
            // reached when the name is longer than the mount.
            if (name == mount || (name.starts_with(mount) && name[mount.size()] == '/'))
                medium = engine::Medium{kSerial, mount};
            return medium;
        });
    }
    void TearDown() override {
        // Flushing writes held records out before the next test's fresh temporary directory
        // replaces this one.
        engine::flushRecordCache();
        engine::setMediumProbeForTest({});
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    // A media file in folder `folder` of the test; the folder exists.
    std::string media(const std::string& folder, const std::string& name = "a.mp3") const {
        // The folder is created because the cache file for a local media file lives beside it, in
        // that folder.
        fs::create_directories(dir.file(folder));
        return dir.file(folder + "/" + name);
    }
    std::string cacheFile(const std::string& folder) const { return dir.file(folder + "/svcache"); }
    std::string dataCache() const { return engine::directories().data + "/cache"; }

    TempDir dir;
};

std::optional<std::string> textOf(const std::string& file, const char* kind) {
    char buffer[256];
    // A buffer of 256 is enough for every text in these tests. A missing record gives nullopt,
    // which tells it apart from an empty text.
    if (!cacheRec(file.c_str(), kind, buffer, sizeof buffer)) return std::nullopt;
    return std::string(buffer);
}

// ---- Records -------------------------------------------------------------------

TEST_F(RecordCache, TextAndBinaryRecordsComeBack) {
    const std::string file = media("m");
    setCacheRec(file.c_str(), "DESC", "Night Train");
    EXPECT_EQ(textOf(file, "DESC"), "Night Train");

    const uint8_t eq[52] = {1, 2, 0, 255, 7};
    setCacheRecBuf(file.c_str(), "EQ", eq, sizeof eq);
    // `data` and `length` start at values that the call must overwrite. Both the found and missing
    // cases check that it really fills them in.
    void* data = reinterpret_cast<void*>(1);
    int32_t length = -1;
    // A found record is answered with -1 and a new block that the caller frees with _mfree.
    ASSERT_EQ(cacheRecBuf(file.c_str(), "EQ", &data, &length), -1);
    ASSERT_EQ(length, 52);
    EXPECT_EQ(std::memcmp(data, eq, sizeof eq), 0);
    _mfree(data);

    // The text record keeps its terminator.
    ASSERT_EQ(cacheRecBuf(file.c_str(), "DESC", &data, &length), -1);
    // "Night Train" is 11 characters, plus its terminator.
    EXPECT_EQ(length, 12);
    _mfree(data);
}

TEST_F(RecordCache, KindsMatchWithoutCaseNamesExactly) {
    const std::string lower = media("m", "song.mp3");
    const std::string upper = media("m", "SONG.mp3");
    setCacheRec(lower.c_str(), "DESC", "lower");
    // The kinds are compared without regard to case, but file names are compared exactly, so
    // "SONG.mp3" is a separate record from "song.mp3".
    setCacheRec(upper.c_str(), "desc", "upper");
    setCacheRec(lower.c_str(), "Desc", "lower again");

    EXPECT_EQ(textOf(lower, "desc"), "lower again");
    EXPECT_EQ(textOf(upper, "DESC"), "upper");
    EXPECT_EQ(textOf(media("m", "Song.mp3"), "DESC"), std::nullopt);
    // A record of the same name in another folder is another record.
    EXPECT_EQ(textOf(media("n", "song.mp3"), "DESC"), std::nullopt);

    engine::flushRecordCache();
    const std::string bytes = readFile(cacheFile("m"));
    // On disk an item begins with the name, a zero byte, the kind and another zero byte. The kind
    // kept is the one first written.
    EXPECT_NE(bytes.find(std::string("song.mp3\0DESC\0", 14)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("SONG.mp3\0desc\0", 14)), std::string::npos);
    EXPECT_EQ(bytes.find("Desc"), std::string::npos);  // replaced in place, its kind kept
}

TEST_F(RecordCache, MissingRecordsAnswerNothingAndCreateNothing) {
    void* data = reinterpret_cast<void*>(1);
    int32_t length = 5;
    const std::string url = "http://radio.example/live/stream.mp3";
    // A missing record is answered with 0, a null pointer and length 0.
    EXPECT_EQ(cacheRecBuf(url.c_str(), "INFO", &data, &length), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    delCacheRec(url.c_str(), "INFO");
    engine::flushRecordCache();
    // Neither the failed read nor deleting a missing record creates the URL's cache folder.
    EXPECT_FALSE(fs::exists(dataCache() + "/http-"));

    const std::string file = media("m");
    char buffer[8] = "xxxxxxx";
    // A miss still terminates the buffer, so its earlier contents are gone.
    EXPECT_EQ(cacheRec(file.c_str(), "DESC", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    engine::flushRecordCache();
    EXPECT_FALSE(fs::exists(cacheFile("m")));
}

TEST_F(RecordCache, RefusesWhatCannotBeStored) {
    const std::string file = media("m");
    // A null pointer with a length, a negative length, an empty kind, and data one byte over
    // kMaxCacheRecordBytes are all dropped. Nothing is stored, so no cache file appears.
    setCacheRecBuf(file.c_str(), "EQ", nullptr, 4);
    setCacheRecBuf(file.c_str(), "EQ", "abcd", -1);
    setCacheRec(file.c_str(), "", "no kind");
    const std::string huge(engine::kMaxCacheRecordBytes + 1, 'x');
    setCacheRecBuf(file.c_str(), "BIG", huge.data(), static_cast<int32_t>(huge.size()));
    engine::flushRecordCache();
    EXPECT_FALSE(fs::exists(cacheFile("m")));
}

TEST_F(RecordCache, TextIsCutOnCharacterBoundariesAndAlwaysTerminated) {
    const std::string file = media("m");
    setCacheRec(file.c_str(), "DESC", "h\xc3\xa9llo");  // "héllo"
    struct Case {
        int32_t size;
        const char* expected;
    };
    // "héllo" is 6 bytes. A size of 1 holds only the terminator. Size 3 cannot hold "hé" (2 + 1
    // bytes) plus a terminator, so only "h" fits. Size 4 holds "hé".
    for (const Case& c : {Case{1, ""}, Case{2, "h"}, Case{3, "h"}, Case{4, "h\xc3\xa9"},
                          Case{7, "h\xc3\xa9llo"}, Case{64, "h\xc3\xa9llo"}}) {
        char buffer[80];
        std::memset(buffer, 0x7f, sizeof buffer);
        EXPECT_EQ(cacheRec(file.c_str(), "DESC", buffer, c.size), -1) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // buffer[size] still holds the 0x7f filler, which shows nothing was written past the size
        // given.
        EXPECT_EQ(buffer[c.size], 0x7f) << "wrote past the buffer of " << c.size;
    }
    // Binary data without a terminator still comes back terminated.
    setCacheRecBuf(file.c_str(), "RAW", "abcdef", 6);
    char buffer[4];
    EXPECT_EQ(cacheRec(file.c_str(), "RAW", buffer, sizeof buffer), -1);
    // Only 3 of the 6 bytes fit alongside the terminator that is added.
    EXPECT_STREQ(buffer, "abc");
}

// ---- Lazy writes -----------------------------------------------------------------

TEST_F(RecordCache, WritesWaitForShutdown) {
    const std::string file = media("m");
    setCacheRec(file.c_str(), "DESC", "kept");
    EXPECT_FALSE(fs::exists(cacheFile("m")));
    // freePlugins writes out the folders held in memory. The file starts with the eight-byte magic
    // "SVCH0005".
    freePlugins();
    ASSERT_TRUE(fs::exists(cacheFile("m")));
    EXPECT_EQ(readFile(cacheFile("m")).substr(0, 8), "SVCH0005");
    // Read back from the file: the table let go of it.
    EXPECT_EQ(textOf(file, "DESC"), "kept");
}

TEST_F(RecordCache, TheSeventeenthFolderWritesTheFirst) {
    // Sixteen folders fit in the table. Adding the seventeenth writes out f0, the first one added,
    // and leaves f1 to f16 only in memory.
    for (int i = 0; i < 17; ++i) {
        const std::string file = media("f" + std::to_string(i));
        setCacheRec(file.c_str(), "DESC", ("folder " + std::to_string(i)).c_str());
    }
    ASSERT_TRUE(fs::exists(cacheFile("f0")));
    EXPECT_NE(readFile(cacheFile("f0")).find("folder 0"), std::string::npos);
    for (int i = 1; i < 17; ++i) EXPECT_FALSE(fs::exists(cacheFile("f" + std::to_string(i)))) << i;
    // The evicted folder reads its file again; the others are still in the table.
    EXPECT_EQ(textOf(media("f0"), "DESC"), "folder 0");
    EXPECT_EQ(textOf(media("f16"), "DESC"), "folder 16");
}

TEST_F(RecordCache, DeletingWritesOnlyWhatChanged) {
    const std::string file = media("m");
    setCacheRec(file.c_str(), "DESC", "one");
    setCacheRec(file.c_str(), "INFO", "two");
    engine::flushRecordCache();
    // The check relies on a rewrite of the cache file producing a new inode.
    struct stat before {};
    ASSERT_EQ(::stat(cacheFile("m").c_str(), &before), 0);

    // Deleting a kind that is not there and storing the same bytes again leave the folder
    // unchanged, so the flush does not rewrite it.
    delCacheRec(file.c_str(), "EQ");
    setCacheRec(file.c_str(), "INFO", "two");  // the same data again
    engine::flushRecordCache();
    struct stat after {};
    ASSERT_EQ(::stat(cacheFile("m").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was rewritten";

    // Deleting is also matched without regard to case.
    delCacheRec(file.c_str(), "desc");
    engine::flushRecordCache();
    EXPECT_EQ(textOf(file, "DESC"), std::nullopt);
    EXPECT_EQ(textOf(file, "INFO"), "two");
}

// ---- Damaged cache files ---------------------------------------------------------

// The serialised engine string list of these items.
std::string listBytes(const std::vector<std::string>& items) {
    hStrList list = slAlloc();
    for (const std::string& item : items)
        slAddBuf(list, item.data(), static_cast<int32_t>(item.size()));
    // An in-memory file receives what slWrite writes. The length is taken from the file position
    // after writing, and the bytes are then read back from offset 0.
    const int fd = memfd_create("list", MFD_CLOEXEC);
    EXPECT_EQ(slWrite(list, fd), 0);
    slFree(list);
    std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_CUR)), '\0');
    EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return bytes;
}

std::string item(const std::string& name, const std::string& kind, int32_t length,
                 const std::string& data) {
    // An item is the name and its zero byte, the kind and its zero byte, the int32 length, and
    // then the data. For "good" the length is 5 because the data includes its terminator.
    std::string bytes = name + '\0' + kind + '\0';
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    return bytes + data;
}

TEST_F(RecordCache, DamagedFilesCountAsEmptyAndAreReplaced) {
    const std::string good = item("a.mp3", "DESC", 5, std::string("good", 5));
    const std::string valid = "SVCH0005" + listBytes({good});
    std::string hugeCount = valid;
    const int32_t count = 0x7fffffff;
    // Going by the case names, the int32 right after the eight-byte magic is the list's count. It
    // is set here to the largest int32.
    std::memcpy(hugeCount.data() + 8, &count, sizeof count);
    std::string offsetOutside = valid;
    const int32_t offset = 4000;
    // The int32 sixteen bytes later is taken, by the case name, as an item offset. It is moved
    // past the end of the stored data.
    std::memcpy(offsetOutside.data() + 8 + 16, &offset, sizeof offset);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short magic", "SVCH"},
        {"another magic", "SVCH0004" + listBytes({good})},
        {"magic only", "SVCH0005"},
        {"truncated list", valid.substr(0, valid.size() - 3)},
        {"count beyond the data", hugeCount},
        {"offset outside the storage", offsetOutside},
        {"name without terminator", "SVCH0005" + listBytes({good, "a.mp3"})},
        {"kind without terminator", "SVCH0005" + listBytes({good, std::string("b.mp3\0DESC", 10)})},
        {"no length", "SVCH0005" + listBytes({good, std::string("b.mp3\0DESC\0\1", 12)})},
        {"negative length", "SVCH0005" + listBytes({good, item("b.mp3", "DESC", -4, "abcd")})},
        {"length beyond the item", "SVCH0005" + listBytes({good, item("b.mp3", "DESC", 9, "ab")})},
        {"bytes after the data", "SVCH0005" + listBytes({good, item("b.mp3", "DESC", 1, "ab")})},
        {"empty item", "SVCH0005" + listBytes({good, ""})},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case uses its own folder, so a damaged file is never read from a table entry left
        // by an earlier case.
        const std::string folder = "bad" + std::to_string(n++);
        const std::string file = media(folder);
        writeFile(cacheFile(folder), c.bytes);
        EXPECT_EQ(textOf(file, "DESC"), std::nullopt) << c.what;
        setCacheRec(media(folder, "new.mp3").c_str(), "DESC", "new");
        engine::flushRecordCache();
        // A damaged file counts as empty. After a write and flush it is replaced by a valid file
        // that holds only the new record.
        EXPECT_EQ(textOf(file, "DESC"), std::nullopt) << c.what;
        EXPECT_EQ(textOf(media(folder, "new.mp3"), "DESC"), "new") << c.what;
        EXPECT_EQ(readFile(cacheFile(folder)).substr(0, 8), "SVCH0005") << c.what;
    }
    // The well-formed file reads.
    const std::string file = media("ok");
    writeFile(cacheFile("ok"), valid);
    EXPECT_EQ(textOf(file, "DESC"), "good");
}

TEST_F(RecordCache, APipeInPlaceOfTheFileNeitherBlocksNorStays) {
    const std::string file = media("m");
    // A FIFO stands where the cache file should be. A plain open for reading would wait for a
    // writer.
    ASSERT_EQ(mkfifo(cacheFile("m").c_str(), 0600), 0);
    EXPECT_EQ(textOf(file, "DESC"), std::nullopt);
    setCacheRec(file.c_str(), "DESC", "after the pipe");
    engine::flushRecordCache();
    // After the flush the FIFO is gone and a regular file is in its place.
    EXPECT_TRUE(fs::is_regular_file(cacheFile("m")));
    EXPECT_EQ(textOf(file, "DESC"), "after the pipe");
}

// ---- The cache folder ----------------------------------------------------------

std::string cacheDirOf(const std::string& name, int32_t create = 0) {
    char folder[260];
    // The buffer is pre-filled with 'x' so that a failed call has to write the terminator itself
    // for the empty-string check to pass.
    std::memset(folder, 'x', sizeof folder);
    // A zero result means there is no folder, and the buffer must then hold an empty string.
    if (!getCacheDir(name.c_str(), folder, create)) {
        EXPECT_STREQ(folder, "") << name;
        return "(none)";
    }
    return folder;
}

TEST_F(RecordCache, CacheFolderRule) {
    const std::string data = dataCache();
    const std::string rmedia = dir.file("cddb/rmedia/1a2b3c4d");
    const std::string longPart(300, 'n');
    std::string accented;
    // 400 bytes exceed a 255-byte path component. The kept part is cut to 254 bytes, which is 127
    // whole characters.
    for (int i = 0; i < 200; ++i) accented += "\xc3\xa9";  // 200 x "é", 400 bytes
    const struct {
        std::string name;
        std::string folder;
    } cases[] = {
        {dir.file("m/a.mp3"), dir.file("m")},
        {dir.file("m/sub/../b.mp3"), dir.file("m")},
        {dir.file("disc/album/a.mp3"), rmedia + "/album"},
        {dir.file("disc/a.mp3"), rmedia},
        {"/a.mp3", data},
        {"a.mp3", data},
        {"http://radio.example/live/a.mp3", data + "/http-/radio.example/live"},
        {"http://h/../../../etc/a.mp3", data + "/http-/h/-/-/-/etc"},
        {"http://h/./x\\..\\y/a.mp3", data + "/http-/h/-/x/-/y"},
        {"CD:\\1a2b3c4d\\track01.cda", data + "/CD-/1a2b3c4d"},
        {"D:\\track05.cda", data + "/D-"},
        {"ftp://h/a*b<c>d|e?f/a.mp3", data + "/ftp-/h/a-b-c-d-e-f"},
        {"http://h/" + accented + "/a.mp3", data + "/http-/h/" + accented.substr(0, 254)},
    };
    for (const auto& c : cases) {
        const std::string found = engine::cacheFolderOf(c.name);
        EXPECT_EQ(found, c.folder) << c.name;
        // getCacheDir writes into a 260-byte buffer, so only folders that fit with their
        // terminator are compared through it.
        if (c.folder.size() < 260) {
            EXPECT_EQ(cacheDirOf(c.name), c.folder) << c.name;
        }
    }

    // A folder past the buffer: getCacheDir answers nothing, records still work,
    // and the folder stays inside the cache tree with components the system takes.
    const std::string longName = "http://h/" + longPart + "/" + longPart + "/a.mp3";
    const std::string found = engine::cacheFolderOf(longName);
    // Each 300-byte part is cut to 255 bytes, the longest component the check accepts.
    EXPECT_EQ(found, data + "/http-/h/" + longPart.substr(0, 255) + "/" + longPart.substr(0, 255));
    EXPECT_EQ(cacheDirOf(longName), "(none)");
    setCacheRec(longName.c_str(), "DESC", "long");
    engine::flushRecordCache();
    EXPECT_TRUE(fs::exists(found + "/svcache"));
    EXPECT_EQ(textOf(longName, "DESC"), "long");
}

TEST_F(RecordCache, NamesOutsideTheFileSystemNeverLeaveTheCacheTree) {
    const std::string data = dataCache();
    for (const std::string name :
         {"http://../../../../a.mp3", "x:/..\\..\\../a.mp3", "CD:\\..\\..\\a", "../../a.mp3",
          "\\\\server\\..\\..\\a.mp3", "http://h/%2e%2e/..../a.mp3"}) {
        // Passing 1 asks for the folder to be created, so the checks below look at real folders on
        // disk.
        const std::string folder = cacheDirOf(name, 1);
        // Every folder, however many ".." or backslashes the name carries, resolves to the data
        // cache folder or somewhere below it.
        EXPECT_TRUE(folder == data || folder.starts_with(data + "/")) << name << " -> " << folder;
        EXPECT_EQ(path::normalize(folder), folder) << name;  // no "." or ".." left to resolve
        EXPECT_TRUE(fs::is_directory(folder)) << name;
        setCacheRec(name.c_str(), "DESC", "inside");
    }
    engine::flushRecordCache();
    // Scans the whole temporary tree, so a cache file written anywhere outside the data cache
    // folder would be found.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (entry.path().filename() == "svcache") {
            EXPECT_TRUE(entry.path().string().starts_with(data + "/")) << entry.path();
        }
    }
}

TEST_F(RecordCache, CreateMakesTheFolderAndItsParents) {
    const std::string name = dir.file("disc/deep/er/a.mp3");
    const std::string folder = cacheDirOf(name, 1);
    // For a file on the medium, the folder and its missing parents are made under the database
    // folder's rmedia tree. Nothing is made on the medium itself.
    EXPECT_EQ(folder, dir.file("cddb/rmedia/1a2b3c4d/deep/er"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(dir.file("disc/deep/er/svcache")));
    setCacheRec(name.c_str(), "DESC", "off the disc");
    engine::flushRecordCache();
    EXPECT_TRUE(fs::exists(folder + "/svcache"));
    EXPECT_FALSE(fs::exists(dir.file("disc/deep")));
}

TEST_F(RecordCache, ARemovableMediumWhoseDatabaseFolderCannotBeWrittenUsesTheUsersOwn) {
    // A file where the database folder should be: nothing can be made below it.
    writeFile(dir.file("plain"), "x");
    setConfigString("cddbDir", dir.file("plain/cddb").c_str());
    // The fallback is the per-user folder's cddb/rmedia/<serial>. It is used when the configured
    // database folder cannot take new folders.
    const std::string own = engine::directories().perUser + "/cddb/rmedia/1a2b3c4d";
    EXPECT_EQ(engine::cacheFolderOf(dir.file("disc/a.mp3")), own);
    if (geteuid() != 0) {  // root writes every folder
        setConfigString("cddbDir", dir.file("cddb").c_str());
        fs::create_directories(dir.file("cddb"));
        // Read-and-enter permission only, so nothing can be created inside the folder.
        fs::permissions(dir.file("cddb"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(engine::cacheFolderOf(dir.file("disc/a.mp3")), own);
        fs::permissions(dir.file("cddb"), fs::perms::owner_all);
    }
}

// A plug-in that keeps the records of its own names.
int32_t hookedCacheFolder(fsControlRec* record) {
    // Answers only operation 5 for names beginning "hooked:". It returns SV_NOT_MINE otherwise, so
    // other names fall through to the engine's own rule.
    if (record->operation != 5 || std::strncmp(record->name, "hooked:", 7) != 0) return SV_NOT_MINE;
    // snprintf stays within the record's cacheFolder field.
    std::snprintf(record->cacheFolder, sizeof record->cacheFolder, "%s/hooked",
                  std::getenv("XDG_DATA_HOME"));
    return SV_OK;
}
int32_t hookInit(comInitRec*) {
    return 0;
}
int32_t hookInfo(comInfoRec*) {
    return 0;
}

TEST_F(RecordCache, APluginsCacheFolderComesFirst) {
    pluginRec record{};
    std::strcpy(record.name, "hook");
    record.comInit = hookInit;
    record.comPluginInfo = hookInfo;
    record.fsControl = hookedCacheFolder;
    ASSERT_TRUE(engine::registerPlugin(record));
    EXPECT_EQ(cacheDirOf("hooked:disc/3"), dir.file("xdg/hooked"));
    // A name the plug-in declines still gets the engine's folder, with "other:" turned into
    // "other-".
    EXPECT_EQ(cacheDirOf("other:disc/3"), dataCache() + "/other-disc");
    // Clears the registry so the hook does not reach later tests.
    engine::clearRegistry();
}

// ---- Threads ---------------------------------------------------------------------

// Each thread sets and reads back records of its own files in the given
// folders, round after round; every record must be there afterwards, from
// the table and from the files.
void runWriters(const std::vector<std::string>& folders, int rounds) {
    // Both threads use the same folders but their own file names (t0-… and t1-…). Each record is
    // read back at once with a lower-case kind, and every third round's record is deleted right
    // after.
    auto writer = [&](int thread) {
        for (int round = 0; round < rounds; ++round)
            for (const std::string& folder : folders) {
                const std::string file =
                    folder + "/t" + std::to_string(thread) + "-" + std::to_string(round) + ".mp3";
                setCacheRec(file.c_str(), "DESC", file.c_str());
                EXPECT_EQ(textOf(file, "desc"), file);
                if (round % 3 == 2) delCacheRec(file.c_str(), "DESC");
            }
    };
    std::thread other(writer, 1);
    writer(0);
    other.join();
    // Flushing before the final check means records are checked from the cache files as well as
    // from the table.
    engine::flushRecordCache();
    for (int thread = 0; thread < 2; ++thread)
        for (int round = 0; round < rounds; ++round)
            for (const std::string& folder : folders) {
                const std::string file =
                    folder + "/t" + std::to_string(thread) + "-" + std::to_string(round) + ".mp3";
                // Rounds 2, 5, 8 and so on were deleted and must be absent. Every other record
                // must read back its own file name.
                const auto expected = round % 3 == 2 ? std::nullopt : std::optional(file);
                EXPECT_EQ(textOf(file, "DESC"), expected);
            }
}

TEST_F(RecordCache, TwoThreadsOnOneFolder) {
    runWriters({dir.file("one")}, 200);
}

// Twenty folders exceed the sixteen the table holds, so the two threads keep writing out folders
// the other thread is still using.
TEST_F(RecordCache, TwoThreadsOnTwentyFoldersEvictingEachOthers) {
    std::vector<std::string> folders;
    for (int i = 0; i < 20; ++i) {
        folders.push_back(dir.file("many/" + std::to_string(i)));
        fs::create_directories(folders.back());
    }
    runWriters(folders, 6);
}

}  // namespace
}  // namespace sv::test
