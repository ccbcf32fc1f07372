// The information-query queue and the scanner thread, with the per-file answer
// injected: order, end-of-batch markers, cancelling, delivery to a requester or
// to every receiver, the record's byte layout, failures on one file, queries
// from several threads, and shutdown with a full queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/plugins/plugins.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using sv::engine::FileInfoAnswer;
using sv::engine::setInfoAnswererForTest;

struct Answer {
    fileInfoRec record{};
    uintptr_t sender = 0;
    int32_t blockSize = 0;

    std::string name() const { return record.fileName; }
    std::string desc() const { return record.desc; }
    bool isMarker() const { return record.fileName[0] == '\0'; }
};

// Takes the next RE_File_Info of a window target and frees its block as a
// window does.
bool receive(sv::TargetId window, Answer& out, std::chrono::milliseconds wait = 5s) {
    sv::Message message;
    while (sv::takeTargetMessage(window, message, wait)) {
        const SvMessage* bus = sv::engine::asSvMessage(message);
        if (message.message != RE_File_Info) {
            finishMsg(bus);
            continue;
        }
        // wParam carries the sender, which a later test reads as the scanner thread's id. The
        // block size is taken from lParam before finishMsg releases that block.
        out.sender = message.wParam;
        out.blockSize = _mgetsize(reinterpret_cast<void*>(message.lParam));
        getMsgPrmN(bus, &out.record, sizeof out.record);
        finishMsg(bus);
        return true;
    }
    return false;
}

// Stops early when `receive` times out, so a caller's size check reports missing answers instead
// of hanging. The one `answer` is reused because each call overwrites all of its fields.
std::vector<Answer> receiveAll(sv::TargetId window, size_t count) {
    std::vector<Answer> answers;
    Answer answer;
    while (answers.size() < count && receive(window, answer)) answers.push_back(answer);
    return answers;
}

// Describes every file as "desc of <name>" with its name's length as size.
void describeByName(const std::string& fileName, FileInfoAnswer& answer) {
    answer.description = "desc of " + fileName;
    // Using the name's length as the size lets each test check the size field without real files.
    // For example, "/music/7.mp3" gives 12.
    answer.sizeKB = static_cast<int32_t>(fileName.size());
}

// An installation without plug-ins: initPlugins starts the scanner,
// freePlugins ends it.
class FileScanner : public ::testing::Test {
  protected:
    // The answerer is installed before initPlugins so that the scanner uses it from its first
    // item. Configuration and the fake install folder live in the temporary directory, so no user
    // settings are read.
    void SetUp() override {
        sv::setDebugLogPath("");
        std::filesystem::create_directories(dir.file("app/bin"));
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        sv::engine::resetConfigStore(dir.file("app/bin/sonvel"));
        setConfigMode("Sonvel", 1);
        setInfoAnswererForTest(describeByName);
        initPlugins();
        window = sv::registerWindowTarget();
    }
    void TearDown() override {
        // freePlugins ends the scanner before the answerer is cleared and the window target is
        // unregistered.
        freePlugins();
        setInfoAnswererForTest({});
        sv::unregisterWindowTarget(window);
        unsetenv("XDG_CONFIG_HOME");
    }

    sv::test::DebugCapture debug;
    sv::test::TempDir dir;
    sv::TargetId window = 0;
};

// Holds the answerer inside the file named `held` until released, so that
// the test can change the queue while the scanner works on one item.
class Gate {
  public:
    explicit Gate(std::string held) : held_(std::move(held)) {}

    // Only the held name blocks. `entered_` is set and announced before the wait, so waitEntered
    // wakes while the scanner is still inside this file. Every other name is answered at once.
    void answer(const std::string& fileName, FileInfoAnswer& answer) {
        if (fileName == held_) {
            std::unique_lock lock(mutex_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        }
        describeByName(fileName, answer);
    }
    // Gives up after five seconds and returns false, so a scanner that never reaches the held file
    // fails the test instead of hanging it.
    bool waitEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return entered_; });
    }
    void release() {
        // Setting the flag under the mutex means the waiting answerer cannot miss the wake-up
        // between checking `released_` and sleeping.
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    const std::string held_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, released_ = false;
};

TEST_F(FileScanner, AnswersInQueueOrderThenTheMarkerWithItsPlaylistAndIndexZero) {
    // 300 queries are meant to be enough for the queue to hold many items at once. Each index
    // equals its position, so any reordering shows up as a mismatch.
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i)
        queryInfo(("/music/" + std::to_string(i) + ".mp3").c_str(), window, 12, i);
    finishQueryInfo(window, 12);

    std::vector<Answer> answers = receiveAll(window, kFiles + 1);
    ASSERT_EQ(answers.size(), size_t(kFiles + 1));
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "/music/" + std::to_string(i) + ".mp3";
        SCOPED_TRACE(name);
        EXPECT_EQ(answers[i].name(), name);
        EXPECT_EQ(answers[i].desc(), "desc of " + name);
        EXPECT_EQ(answers[i].record.playlist, 12);
        EXPECT_EQ(answers[i].record.index, i);
        EXPECT_EQ(answers[i].record.sizeKB, int32_t(name.size()));
        // Every answer block has the same fixed size, whatever the length of its texts.
        EXPECT_EQ(answers[i].blockSize, SV_FILE_INFO_SIZE);
    }
    const Answer& marker = answers.back();
    EXPECT_TRUE(marker.isMarker());
    EXPECT_EQ(marker.record.playlist, 12);
    // The marker has an empty name, carries the batch's playlist, and always has index 0, whatever
    // index the last file had.
    EXPECT_EQ(marker.record.index, 0);
    EXPECT_EQ(marker.desc(), "");
    Answer extra;
    // A short wait that finds nothing proves that no duplicate or second marker follows.
    EXPECT_FALSE(receive(window, extra, 100ms));
}

TEST_F(FileScanner, CancelDropsOnlyThatPlaylistsQueuedItemsNotTheOneInHand) {
    Gate gate("/a/0.mp3");
    setInfoAnswererForTest(
        [&](const std::string& name, FileInfoAnswer& answer) { gate.answer(name, answer); });
    queryInfo("/a/0.mp3", window, 1, 0);
    // Once the answerer is inside /a/0.mp3, that item has left the queue. Everything queued after
    // this point is still waiting when the cancel comes.
    ASSERT_TRUE(gate.waitEntered());
    for (int i = 1; i <= 3; ++i) {
        queryInfo(("/a/" + std::to_string(i) + ".mp3").c_str(), window, 1, i);
        queryInfo(("/b/" + std::to_string(i) + ".mp3").c_str(), window, 2, i);
    }
    finishQueryInfo(window, 1);
    finishQueryInfo(window, 2);
    // Cancelling playlist 1 removes /a/1 to /a/3 and playlist 1's marker from the queue. /a/0.mp3
    // is already being answered, so it is still delivered. Playlist 2's items and marker keep
    // their order.
    cancelQueryInfo(1);
    gate.release();

    std::vector<std::string> names;
    // Five answers are expected: the held file, three /b files and the end of playlist 2. Markers
    // are shown as "end <playlist>" so the whole order is compared in one check.
    for (const Answer& answer : receiveAll(window, 5))
        names.push_back(answer.isMarker() ? "end " + std::to_string(answer.record.playlist)
                                          : answer.name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"/a/0.mp3", "/b/1.mp3", "/b/2.mp3", "/b/3.mp3", "end 2"}));
    Answer extra;
    EXPECT_FALSE(receive(window, extra, 100ms));
}

TEST_F(FileScanner, AFailureOnOneFileIsReportedAndTheRestAreStillAnswered) {
    setInfoAnswererForTest([](const std::string& name, FileInfoAnswer& answer) {
        // The description is set before the throw, so the check below shows that a partly filled
        // answer is thrown away rather than sent.
        answer.description = "half done";
        if (name == "/bad.mp3") throw std::runtime_error("unreadable tag");
        describeByName(name, answer);
    });
    queryInfo("/good1.mp3", window, 3, 0);
    queryInfo("/bad.mp3", window, 3, 1);
    queryInfo("/good2.mp3", window, 3, 2);
    finishQueryInfo(window, 3);

    std::vector<Answer> answers = receiveAll(window, 4);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].desc(), "desc of /good1.mp3");
    // The failed file is answered with its name alone: nothing half-made.
    EXPECT_EQ(answers[1].name(), "/bad.mp3");
    EXPECT_EQ(answers[1].desc(), "");
    EXPECT_EQ(answers[1].record.index, 1);
    EXPECT_EQ(answers[1].record.sizeKB, 0);
    EXPECT_EQ(answers[2].desc(), "desc of /good2.mp3");
    EXPECT_TRUE(answers[3].isMarker());
    // The exception's type and message are written to the debug log under the thread's name.
    EXPECT_TRUE(debug.contains("File scanner: std::runtime_error [unreadable tag]"));
}

TEST_F(FileScanner, AnswersGoToTheRequesterAndEngineQueriesToEveryReceiver) {
    const sv::TargetId listener = sv::registerWindowTarget();
    const sv::TargetId bystander = sv::registerWindowTarget();
    // Both the listener and the requesting window ask for RE_File_Info broadcasts. The bystander
    // does not, and the last check shows that it receives nothing.
    addBroadcastFilter(listener, RE_File_Info);
    addBroadcastFilter(window, RE_File_Info);

    queryInfo("/asked.mp3", window, 5, 9);
    Answer answer;
    ASSERT_TRUE(receive(window, answer));
    EXPECT_EQ(answer.name(), "/asked.mp3");
    // A playlist query is sent only to its requester, even though the listener has a broadcast
    // filter for the same message.
    EXPECT_FALSE(receive(listener, answer, 100ms));

    // An engine query has no requester. It goes to every target with the filter and carries -1 as
    // both playlist and index.
    sv::engine::queueEngineInfoQuery("/renamed.mp3");
    for (sv::TargetId receiver : {window, listener}) {
        ASSERT_TRUE(receive(receiver, answer));
        EXPECT_EQ(answer.name(), "/renamed.mp3");
        EXPECT_EQ(answer.record.playlist, -1);
        EXPECT_EQ(answer.record.index, -1);
    }
    EXPECT_FALSE(receive(bystander, answer, 100ms));

    // The sender is the scanner thread: registered by name, at idle priority.
    char name[64];
    // `answer` still holds the listener's copy of the engine query. Its wParam is the sending
    // thread's id.
    debugGetThreadName(static_cast<uint32_t>(answer.sender), name, sizeof name);
    EXPECT_STREQ(name, "File scanner");
    EXPECT_EQ(sv::threadPriority(static_cast<sv::TargetId>(answer.sender)), sv::kPriorityIdle);

    delBroadcastFilter(listener, RE_File_Info);
    delBroadcastFilter(window, RE_File_Info);
    sv::unregisterWindowTarget(listener);
    sv::unregisterWindowTarget(bystander);
}

// Bytes of a text field: the text, then zeroes to the field's end.
void expectField(const char* field, size_t fieldSize, const std::string& text) {
    // The text must leave room for at least one terminator byte in its field.
    ASSERT_LT(text.size(), fieldSize);
    EXPECT_EQ(std::string(field, text.size()), text);
    // Every byte after the text up to the field's end must be zero, not just the first one.
    for (size_t i = text.size(); i < fieldSize; ++i) ASSERT_EQ(field[i], '\0') << "byte " << i;
}

TEST(FileInfoRecord, TextsAreCutOnCharacterBoundariesInsideTheirOwnFields) {
    // The field sizes are 260 for the name, 256 for the description and 4096 for the information.
    // Each keeps at most size − 1 bytes and never splits a character. For example, 130 "é" is 260
    // bytes: 259 bytes would split the last character, so 129 characters (258 bytes) are kept. For
    // "€", 86 in the 256-byte description is 258 bytes, and 85 (255 bytes) are kept.
    const std::string e = "\xC3\xA9";             // é, two bytes
    const std::string euro = "\xE2\x82\xAC";      // €, three bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // 𝄞, four bytes
    auto repeat = [](const std::string& unit, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += unit;
        return text;
    };
    struct Case {
        const char* what;
        std::string name, desc, info;
        std::string nameKept, descKept, infoKept;
    };
    const Case cases[] = {
        {"short texts are kept", "/a.mp3", "A", "title=A", "/a.mp3", "A", "title=A"},
        {"full-size ASCII loses its last byte", std::string(260, 'n'), std::string(256, 'd'),
         std::string(4096, 'i'), std::string(259, 'n'), std::string(255, 'd'),
         std::string(4095, 'i')},
        {"two-byte characters", repeat(e, 130), repeat(e, 128), repeat(e, 2048), repeat(e, 129),
         repeat(e, 127), repeat(e, 2047)},
        {"three-byte characters", repeat(euro, 87), repeat(euro, 86), repeat(euro, 1366),
         repeat(euro, 86), repeat(euro, 85), repeat(euro, 1365)},
        {"four-byte characters", repeat(clef, 65), repeat(clef, 64), repeat(clef, 1024),
         repeat(clef, 64), repeat(clef, 63), repeat(clef, 1023)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileInfoAnswer answer{c.desc, c.info, 61000, 4321};
        // The two numbers passed here land in the first two of the four int32 fields. The answer's
        // two numbers follow them.
        const fileInfoRec record = sv::engine::packFileInfo(c.name, answer, 0x11223344, -1);
        const char* bytes = reinterpret_cast<const char*>(&record);
        expectField(bytes, 260, c.nameKept);
        expectField(bytes + 260, 256, c.descKept);
        // The record is laid out as the name at 0, the description at 260, four int32 at 516 to
        // 531, and the information at 532.
        expectField(bytes + 532, 4096, c.infoKept);
        int32_t numbers[4];
        // memcpy is used because the int32 fields are read from a char pointer without assuming
        // their alignment.
        std::memcpy(numbers, bytes + 516, sizeof numbers);
        EXPECT_EQ(numbers[0], 0x11223344);
        EXPECT_EQ(numbers[1], -1);
        EXPECT_EQ(numbers[2], 61000);
        EXPECT_EQ(numbers[3], 4321);
    }
}

TEST_F(FileScanner, ALongAnswerArrivesWithEveryTerminatorInItsField) {
    setInfoAnswererForTest([](const std::string&, FileInfoAnswer& answer) {
        answer.description = std::string(256, 'D');
        answer.information = std::string(5000, 'I');
        answer.timeMs = 1234;
    });
    // A 406-byte name keeps its first 259 bytes. The 256-byte description keeps 255, and the
    // 5000-byte information keeps 4095.
    const std::string longName = "/" + std::string(400, 'x') + ".mp3";
    queryInfo(longName.c_str(), window, 7, 8);
    Answer answer;
    ASSERT_TRUE(receive(window, answer));
    const char* bytes = reinterpret_cast<const char*>(&answer.record);
    expectField(bytes, 260, longName.substr(0, 259));
    expectField(bytes + 260, 256, std::string(255, 'D'));
    expectField(bytes + 532, 4096, std::string(4095, 'I'));
    EXPECT_EQ(answer.record.playlist, 7);
    EXPECT_EQ(answer.record.index, 8);
    EXPECT_EQ(answer.record.time, 1234);
}

TEST_F(FileScanner, TheDefaultAnswerIsTheBareNameAndTheSizeOrMinusOne) {
    // An empty answerer makes the scanner use its own default answer. In that answer the
    // description is the file name without its folder and extension, and the size is in KiB.
    setInfoAnswererForTest({});
    sv::test::writeFile(dir.file("Song Title.mp3"), std::string(3000, 'x'));
    std::filesystem::create_directories(dir.file("folder.d"));
    struct Case {
        std::string name, desc;
        int32_t sizeKB;
    } const cases[] = {
        {dir.file("Song Title.mp3"), "Song Title", 3},  // 2.93 KiB, rounded
        {dir.file("missing.ogg"), "missing", -1},
        {dir.file("folder.d"), "folder", -1},
    };
    // All three queries are queued before any is read, so the answers must come back in queue
    // order.
    for (const Case& c : cases) queryInfo(c.name.c_str(), window, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer;
        ASSERT_TRUE(receive(window, answer));
        EXPECT_EQ(answer.name(), c.name);
        EXPECT_EQ(answer.desc(), c.desc);
        EXPECT_EQ(answer.record.sizeKB, c.sizeKB);
        // The default answer leaves the time at 0 and the information empty.
        EXPECT_EQ(answer.record.time, 0);
        EXPECT_EQ(std::string(answer.record.info), "");
    }
}

TEST_F(FileScanner, QueriesFromSeveralThreadsAreEachAnsweredInTheirOrder) {
    constexpr int kThreads = 4, kPerThread = 250;
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t)
        callers.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queryInfo(("/t" + std::to_string(t) + "/" + std::to_string(i)).c_str(), window,
                          100 + t, i);
                // Cancelling a tag that no queued item has must leave every other item in place.
                if (i % 50 == 0) cancelQueryInfo(999);  // a tag nobody uses
            }
            finishQueryInfo(window, 100 + t);
        });
    for (std::thread& caller : callers) caller.join();

    std::map<int32_t, int32_t> nextIndex;
    std::map<int32_t, bool> ended;
    // 4 × (250 + 1) answers are expected: each thread's files plus its marker. Answers of
    // different tags may interleave in any way.
    for (const Answer& answer : receiveAll(window, kThreads * (kPerThread + 1))) {
        const int32_t tag = answer.record.playlist;
        if (answer.isMarker()) {
            // A marker may only arrive after all 250 answers of its tag.
            EXPECT_EQ(nextIndex[tag], kPerThread) << "marker of " << tag << " came early";
            ended[tag] = true;
            continue;
        }
        EXPECT_EQ(answer.record.index, nextIndex[tag]++) << "tag " << tag;
        EXPECT_EQ(answer.name(),
                  "/t" + std::to_string(tag - 100) + "/" + std::to_string(answer.record.index));
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(nextIndex[100 + t], kPerThread);
        EXPECT_TRUE(ended[100 + t]);
    }
}

TEST_F(FileScanner, ShutdownWithAFullQueueEndsPromptlyAndALaterStartAnswersAgain) {
    std::atomic<int> answered{0};
    setInfoAnswererForTest([&](const std::string& name, FileInfoAnswer& answer) {
        // At 5 ms each, the 2000 queries below would take about ten seconds. Shutdown has to
        // abandon most of them to finish within three seconds.
        std::this_thread::sleep_for(5ms);
        ++answered;
        describeByName(name, answer);
    });
    for (int i = 0; i < 2000; ++i) queryInfo(("/slow/" + std::to_string(i)).c_str(), window, 4, i);

    const auto before = std::chrono::steady_clock::now();
    freePlugins();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
    EXPECT_LT(answered.load(), 2000);
    // A shutdown that had to wait on the scanner would log "still answering"; it must not appear
    // here.
    EXPECT_FALSE(debug.contains("File scanner: still answering"));

    // Queries made while the engine is down wait for its next start; what was
    // queued at shutdown was dropped.
    EXPECT_EQ(sv::engine::infoQueue().size(), 0u);
    queryInfo("/after.mp3", window, 4, 0);
    Answer answer;
    while (receive(window, answer, 50ms)) ASSERT_NE(answer.name(), "/after.mp3");
    setInfoAnswererForTest(describeByName);  // `answered` ends with this test
    initPlugins();
    ASSERT_TRUE(receive(window, answer));
    EXPECT_EQ(answer.name(), "/after.mp3");
}

}  // namespace
