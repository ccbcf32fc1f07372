// The binary playlist stream: its layout, exact round trips at a descriptor's
// position, damaged streams rejected (never a half-filled playlist), write
// errors reported, and plSave / plLoad with the stream options.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/tests/playlist_files_fixture.h"

namespace sv::test {
namespace {

// Anonymous in-memory file from memfd_create, giving the stream functions a real descriptor
// without a file on disk; the descriptor is closed on destruction.
class MemoryFile {
  public:
    MemoryFile() : fd_(memfd_create("stream-test", MFD_CLOEXEC)) {}
    ~MemoryFile() { ::close(fd_); }
    int fd() const { return fd_; }

    std::string bytes() const {
        // The size comes from seeking to the end, which leaves the file position there; callers
        // seek back before reading through the descriptor.
        std::string out(static_cast<size_t>(::lseek(fd_, 0, SEEK_END)), '\0');
        // pread reads from offset 0 without moving the position.
        EXPECT_EQ(::pread(fd_, out.data(), out.size(), 0), static_cast<ssize_t>(out.size()));
        return out;
    }
    // Truncates and rewrites the contents with pwrite, then rewinds so the next load reads from
    // the first byte.
    void replace(const std::string& bytes) const {
        EXPECT_EQ(::ftruncate(fd_, 0), 0);
        EXPECT_EQ(::pwrite(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        ::lseek(fd_, 0, SEEK_SET);
    }

  private:
    int fd_;
};

// Copies through memcpy, so any offset works regardless of alignment; the value is read in host
// byte order, and offset + 4 must lie within the string.
int32_t int32At(const std::string& bytes, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void putInt32(std::string& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Every record field and every kind of text, nil ones included.
PlaylistPtr richPlaylist() {
    PlaylistPtr pl = engine::newPlaylist();
    // Field order as snapshotOf reads it: flags, level, time, fileCount, sizeKB, userData, mark.
    const PlLine first{0x10404, 0, 1000, 2, 3, 4, 5};
    // Holds the extremes -1, INT32_MAX and INT32_MIN, so any truncation or sign error would show
    // up.
    const PlLine second{0x8410, 7, -1, INT32_MAX, INT32_MIN, 42, 1};
    // A Cyrillic name, an empty description and a nil info.
    plAddLine(pl.get(), &first, "/m/Мелодия.s3u", "", nullptr);
    // A nil name, a description and a two-line info.
    plAddLine(pl.get(), &second, nullptr, "Live", "title=x\nartist=y");
    return pl;
}

// Per line, the seven record fields plus three texts in names, descs, infos order; the defaulted
// == compares all of them.
struct Snapshot {
    std::vector<std::vector<int32_t>> records;
    std::vector<std::string> texts;  // "nil" for a nil item
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(Playlist pl) {
    Snapshot snapshot;
    for (int32_t i = 0; i < plGetCount(pl); ++i) {
        const PlLine* r = plGetRec(pl, i);
        snapshot.records.push_back(
            {r->flags, r->level, r->time, r->fileCount, r->sizeKB, r->userData, r->mark});
        for (hStrList list : {pl->names, pl->descs, pl->infos}) {
            const char* text = slGet(list, i);
            // Marking nil apart from "" lets a round trip that turns a nil text into an empty one
            // fail.
            snapshot.texts.push_back(text ? text : "nil");
        }
    }
    return snapshot;
}

using PlaylistStream = PlaylistFilesFixture;

TEST_F(PlaylistStream, StreamsRoundTripExactlyAtTheDescriptorsPosition) {
    const PlaylistPtr rich = richPlaylist();
    const PlaylistPtr empty = engine::newPlaylist();
    MemoryFile file;
    // The stream starts at offset 4, so every offset checked below is 4 past its position in the
    // stream.
    ASSERT_EQ(::write(file.fd(), "head", 4), 4);
    ASSERT_EQ(plSaveToHandle(rich.get(), file.fd()), 1);
    ASSERT_EQ(plSaveToHandle(empty.get(), file.fd()), 1);
    ASSERT_EQ(::write(file.fd(), "tail", 4), 4);

    const std::string bytes = file.bytes();
    // Layout from the checks below: magic at 4..11, line count 2 at 12, item size 28 (seven int32
    // fields of 4 bytes) at 16, and the first record from 20.
    EXPECT_EQ(bytes.substr(4, 8), "SVPL0010");
    EXPECT_EQ(int32At(bytes, 12), 2);
    EXPECT_EQ(int32At(bytes, 16), 28);
    EXPECT_EQ(int32At(bytes, 20), 0x10404);
    // 20 + 28 is the second record; 12 more skips flags, level and time, reaching fileCount, which
    // is INT32_MAX.
    EXPECT_EQ(int32At(bytes, 20 + 28 + 12), INT32_MAX);
    // 20 + 56 lies just past the two 28-byte records.
    EXPECT_EQ(int32At(bytes, 20 + 56), 2);  // the names list's count

    ::lseek(file.fd(), 4, SEEK_SET);
    // A stale line shows that a load replaces the playlist's contents rather than adding to them.
    const PlaylistPtr again = playlistOf({{"/stale", 0, 0}});
    ASSERT_EQ(plLoadFromHandle(again.get(), file.fd()), 1);
    EXPECT_EQ(snapshotOf(again.get()), snapshotOf(rich.get()));
    // The second load reads the empty stream, so the first one must have stopped exactly at its
    // own end.
    ASSERT_EQ(plLoadFromHandle(again.get(), file.fd()), 1);
    EXPECT_EQ(plGetCount(again.get()), 0);
    expectInStep(again.get());
    char tail[4];
    // Reading "tail" next proves the empty stream's load also consumed exactly its own bytes.
    ASSERT_EQ(::read(file.fd(), tail, 4), 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

// A wrong magic leaves the playlist as it was; any later damage leaves it
// empty; neither is ever taken for a stream.
TEST_F(PlaylistStream, DamagedStreamsAreRejected) {
    const PlaylistPtr rich = richPlaylist();
    MemoryFile file;
    ASSERT_EQ(plSaveToHandle(rich.get(), file.fd()), 1);
    const std::string good = file.bytes();
    // Here the stream starts at 0: the records begin at 16, so 16 + 2 * 28 = 72 is where the names
    // list begins.
    const size_t namesAt = 16 + 2 * 28;

    struct Case {
        std::string what;
        std::string bytes;
        bool keepsOld;
    };
    std::vector<Case> cases;
    // Only a bad magic keeps the old line; every other damage below empties the playlist.
    cases.push_back({"magic case", "svpl0010" + good.substr(8), true});
    cases.push_back({"short magic", good.substr(0, 5), true});
    // Every value differs from the true item size of 28.
    for (const int32_t size : {0, 27, 29, -28}) {
        std::string bytes = good;
        putInt32(bytes, 12, size);
        cases.push_back({"item size " + std::to_string(size), bytes, false});
    }
    // The stream actually holds 2 names.
    for (const int32_t count : {1, 3, -1, INT32_MAX}) {
        std::string bytes = good;
        putInt32(bytes, namesAt, count);
        cases.push_back({"names count " + std::to_string(count), bytes, false});
    }
    {
        std::string bytes = good;
        // Offset 8 is the line count, here far more than the stream holds.
        putInt32(bytes, 8, 1000000);
        cases.push_back({"line count beyond the stream", bytes, false});
    }
    {
        // The first name's body filled to its end: a text without its zero.
        std::string bytes = good;
        // With namesAt = 72 this is 96; the length is read there, and the body that follows it at
        // 100 is overwritten with 'x'.
        const size_t bodyAt = namesAt + 16 + 2 * 4;
        int32_t length = 0;
        std::memcpy(&length, bytes.data() + bodyAt, 4);
        bytes.replace(bodyAt + 4, static_cast<size_t>(length), static_cast<size_t>(length), 'x');
        cases.push_back({"name without its zero", bytes, false});
    }
    // Every cut from the full 8-byte magic up to one byte short of the end; shorter cuts are
    // covered by "short magic".
    for (size_t cut = 8; cut < good.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut), false});

    for (const Case& c : cases) {
        // A fresh one-line playlist per case, so keepsOld can be told from 1 line versus 0.
        const PlaylistPtr pl = playlistOf({{"/old.mp3", 0, 0}});
        file.replace(c.bytes);
        EXPECT_EQ(plLoadFromHandle(pl.get(), file.fd()), 0) << c.what;
        EXPECT_EQ(plGetCount(pl.get()), c.keepsOld ? 1 : 0) << c.what;
        expectInStep(pl.get());
    }
}

TEST_F(PlaylistStream, WriteErrorsAndBadHandlesAreReported) {
    const PlaylistPtr rich = richPlaylist();
    EXPECT_EQ(plSaveToHandle(rich.get(), -1), 0);
    EXPECT_EQ(plLoadFromHandle(rich.get(), -1), 0);
    // Writing to a descriptor opened read-only fails.
    const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(plSaveToHandle(rich.get(), readOnly), 0);
    ::close(readOnly);
    // Every write to /dev/full fails with ENOSPC; the check is skipped where the device is
    // missing.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full >= 0) {
        EXPECT_EQ(plSaveToHandle(rich.get(), full), 0);
        ::close(full);
    }
    // Neither the failed saves nor the failed load on -1 changed the source playlist.
    EXPECT_EQ(plGetCount(rich.get()), 2);
}

TEST_F(PlaylistStream, SaveAndLoadWithTheStreamOptions) {
    const PlaylistPtr rich = richPlaylist();
    const std::string file = music("playlist.dat");
    // plSave reports success with 0, where plSaveToHandle returns 1; with 0x1 the file starts with
    // the stream magic.
    ASSERT_EQ(plSave(rich.get(), file.c_str(), 0x1), 0);
    EXPECT_EQ(readFile(file).substr(0, 8), "SVPL0010");
    const PlaylistPtr pl = engine::newPlaylist();
    EXPECT_EQ(plLoad(pl.get(), file.c_str(), 0x2), 0);
    EXPECT_EQ(snapshotOf(pl.get()), snapshotOf(rich.get()));

    // A missing file and a stream cut by one byte both yield no lines and the same result, 9.
    int32_t result = 0;
    EXPECT_TRUE(loaded(music("none.dat"), 0x2, &result).empty());
    EXPECT_EQ(result, 9);
    std::string damaged = readFile(file);
    damaged.resize(damaged.size() - 1);
    writeFile(file, damaged);
    EXPECT_TRUE(loaded(file, 0x2, &result).empty());
    EXPECT_EQ(result, 9);
}

}  // namespace
}  // namespace sv::test
