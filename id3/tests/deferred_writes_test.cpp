// Deferred writes: a file that someone plays (holds flock LOCK_SH on) is in
// use; its tag waits on the list, loads see it, and the batch writes it once
// the file is free.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "id3/tests/id3_fixtures.h"

namespace sv::id3::test {
namespace {

// A single zero byte, used as the text-encoding byte that starts each text frame's data.
const std::string z = bytes({0});

// What a player does while a file is open.
class Player {
  public:
    // Opens read-only and takes a shared flock, which is how the library sees the file as in use
    // until stop() or destruction.
    explicit Player(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_SH), 0);
    }
    ~Player() { stop(); }
    // Closing the descriptor releases the lock; setting it to -1 keeps the destructor from closing
    // it a second time.
    void stop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// The deferred list outlives a single test, so it is emptied before and after each one to keep
// entries from leaking into the next test.
class DeferredWrites : public ::testing::Test {
  protected:
    void SetUp() override { clearDeferredWritesForTesting(); }
    void TearDown() override { clearDeferredWritesForTesting(); }

    // A null title saves a tag with no frames. The result is id3v2Save's code: the tests expect 4
    // when the write is deferred and 0 when it reaches the file.
    int32_t saveTitle(const std::string& file, const char* title) {
        Tag tag;
        if (title) id3v2SetStringField(id3v2AddFrame(tag, "TIT2"), "content", title);
        return id3v2Save(tag, file.c_str(), 0, nullptr);
    }
    // The lookup uses "tit2" for a frame added as "TIT2"; when no title frame is found the result
    // is an empty string.
    std::string loadedTitle(const std::string& file, int32_t expected = 0) {
        Tag tag;
        EXPECT_EQ(id3v2Load(tag, file.c_str()), expected);
        return stringField(id3v2FindFrame(tag, "tit2"), "content");
    }

    TempDir dir;
    std::string path = dir.file("playing.mp3");
    std::string audio = fakeAudio(4);
};

// While the lock is held, the save is deferred, the file keeps its bytes, and loads return the
// waiting tag; the batch returns how many entries are still waiting, 1 while playing and 0 once
// the lock is gone.
TEST_F(DeferredWrites, FileInUseIsWrittenByTheBatchOnceFree) {
    writeFile(path, audio);
    Player player(path);
    EXPECT_EQ(saveTitle(path, "Later"), 4);
    EXPECT_EQ(readFile(path), audio);  // untouched while it plays
    EXPECT_EQ(loadedTitle(path), "Later");
    EXPECT_EQ(id3v2DoBatch(nullptr), 1);  // still playing
    EXPECT_EQ(readFile(path), audio);

    player.stop();
    EXPECT_EQ(id3v2DoBatch(nullptr), 0);
    EXPECT_EQ(deferredCount(), 0u);
    EXPECT_EQ(loadedTitle(path), "Later");  // now from the file
    EXPECT_EQ(checkForID3v2(path.c_str()), -1);
}

// A deferred tag with no frames loads with code 1 and no title, and when the batch writes it, the
// old tag is stripped so that only the audio is left.
TEST_F(DeferredWrites, DeferredEmptyTagLoadsAsNoFramesAndRemovesTheTags) {
    writeFile(path, tag(frame("TIT2", z + "Old")) + audio);
    Player player(path);
    EXPECT_EQ(saveTitle(path, nullptr), 4);
    EXPECT_EQ(loadedTitle(path, 1), "");
    player.stop();
    EXPECT_EQ(id3v2DoBatch(nullptr), 0);
    EXPECT_EQ(readFile(path), audio);
}

// A second deferred save replaces the entry instead of adding one. Once the file is free, a direct
// save succeeds and drops the entry, so the later batch cannot write "Newer" back over "Newest".
TEST_F(DeferredWrites, SuccessfulSaveReplacesAnOlderDeferredTag) {
    writeFile(path, audio);
    Player player(path);
    EXPECT_EQ(saveTitle(path, "Stale"), 4);
    EXPECT_EQ(saveTitle(path, "Newer"), 4);  // replaces the entry
    EXPECT_EQ(deferredCount(), 1u);
    player.stop();

    EXPECT_EQ(saveTitle(path, "Newest"), 0);
    EXPECT_EQ(deferredCount(), 0u);
    EXPECT_EQ(loadedTitle(path), "Newest");
    EXPECT_EQ(id3v2DoBatch(nullptr), 0);
    EXPECT_EQ(loadedTitle(path), "Newest");  // the batch had nothing old to write back
}

// The two paths differ only in the case of one letter: the entry for the playing file does not
// affect loading or saving the other file, which is written at once.
TEST_F(DeferredWrites, EntriesAreKeyedByTheExactPath) {
    const std::string other = dir.file("Playing.mp3");
    writeFile(path, audio);
    writeFile(other, tag(frame("TIT2", z + "Other")) + audio);
    Player player(path);
    EXPECT_EQ(saveTitle(path, "Mine"), 4);
    EXPECT_EQ(loadedTitle(other), "Other");
    EXPECT_EQ(saveTitle(other, "Changed"), 0);
    EXPECT_EQ(deferredCount(), 1u);
}

// A second thread keeps loading the playing file while this thread adds 400 entries for other,
// unlocked paths and runs the batch every 50 of them. Every load must still see "Waiting", and at
// the end the batch has written out all the other entries.
TEST_F(DeferredWrites, ListIsSafeToReadWhileItChanges) {
    writeFile(path, audio);
    Player player(path);
    ASSERT_EQ(saveTitle(path, "Waiting"), 4);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done) {
            Tag tag;
            id3v2Load(tag, path.c_str());
            if (stringField(id3v2FindFrame(tag, "tit2"), "content") != "Waiting") ++wrong;
        }
    });
    Tag other;
    id3v2AddFrame(other, "TPE1");
    for (int i = 0; i < 400; ++i) {
        deferWrite(dir.file("other" + std::to_string(i)), buildTagBody(*other.handle));
        if (i % 50 == 49) id3v2DoBatch(nullptr);  // writes (and drops) the others
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(deferredCount(), 1u);  // only the playing file waits
}

// Both saves are deferred while the locks are held; the locks then go, and the folder is removed
// so that writing "gone" fails. The batch writes the other entry and returns 1 for the failed one,
// which stays listed and keeps serving loads.
TEST_F(DeferredWrites, FailedBatchWritesStayListed) {
    const std::string gone = dir.file("folder/gone.mp3");
    std::filesystem::create_directory(dir.file("folder"));
    writeFile(gone, audio);
    writeFile(path, audio);
    {
        Player first(gone), second(path);
        EXPECT_EQ(saveTitle(gone, "Lost"), 4);
        EXPECT_EQ(saveTitle(path, "Kept"), 4);
    }
    std::filesystem::remove_all(dir.file("folder"));
    EXPECT_EQ(id3v2DoBatch(nullptr), 1);  // the other entry was written
    EXPECT_EQ(loadedTitle(path), "Kept");
    EXPECT_EQ(loadedTitle(gone), "Lost");  // still served from the list
}

}  // namespace
}  // namespace sv::id3::test
