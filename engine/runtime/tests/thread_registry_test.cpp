/*
 * Tests the thread registry through its exported C calls and two formatting helpers. Because the
 * registry is one process-wide list, each test deletes every entry it adds. Name lookups return
 * the first entry with a matching id and fall back to the decimal id. The table test keeps one
 * thread spinning and one blocked, registers both, then waits so that the spinning one builds up
 * measurable processor time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "engine/runtime/diagnostics.h"
#include "platform/event.h"
#include "platform/thread.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The buffer starts zeroed, so reading it back as a C string ends at the terminator that
// debugGetThreadList writes.
std::string threadList(int32_t size = 4096) {
    std::vector<char> buffer(static_cast<size_t>(size), '\0');
    debugGetThreadList(buffer.data(), size);
    return buffer.data();
}

TEST(ThreadRegistry, NamesRegisteredThreadsAndNumbersOthers) {
    debugAddThread("Scanner", 900001, nullptr);
    debugAddThread("Scanner again", 900001, nullptr);
    char name[64];
    debugGetThreadName(900001, name, sizeof name);
    EXPECT_STREQ(name, "Scanner");
    debugDelThread(900001);  // the first entry with that id goes
    debugGetThreadName(900001, name, sizeof name);
    EXPECT_STREQ(name, "Scanner again");
    debugDelThread(900001);
    debugDelThread(900001);  // not registered: ignored
    debugGetThreadName(900001, name, sizeof name);
    EXPECT_STREQ(name, "900001");

    // Names are cut to the caller's buffer on a character boundary.
    debugAddThread("Декодер", 900002, nullptr);
    char small[6];
    debugGetThreadName(900002, small, sizeof small);
    // Each of these letters takes two bytes in UTF-8. Six bytes leave five for text, so two
    // letters (four bytes) fit and a third would not.
    EXPECT_STREQ(small, "Де");
    debugDelThread(900002);
}

TEST(ThreadRegistry, TableListsThreadsNewestFirstAndTotalLast) {
    sv::Event stop;
    std::atomic<bool> spin{true};
    sv::Thread busy([&] {
        sv::setThreadPriority(sv::kPriorityLowest);
        while (spin) {
        }
    });
    sv::Thread idle([stop] { stop.wait(); });
    debugAddThread("Busy", busy.id(), nullptr);
    debugAddThread("Idle", idle.id(), nullptr);
    std::this_thread::sleep_for(200ms);

    // Each line is put in front of the previous ones, so the last thread registered comes first
    // and "Total", which sits at the front of the list, comes last.
    auto lines = splitLines(threadList());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\x01ID\tName\tPr\tKrn\tUsr");
    EXPECT_EQ(lines[1], std::to_string(idle.id()) + "\tIdle\tN\t0.00%\t0.00%");
    // The spinning thread has used processor time since it registered.
    std::smatch busyLine;
    // The leading \x02 is optional because the highlight appears only at 20 % or more of kernel
    // plus user time.
    ASSERT_TRUE(std::regex_match(
        lines[2], busyLine,
        std::regex("\x02?" + std::to_string(busy.id()) + "\tBusy\tL\t([0-9.]+)%\t([0-9.]+)%")))
        << lines[2];
    EXPECT_GT(std::stod(busyLine[1]) + std::stod(busyLine[2]), 0.0);
    EXPECT_TRUE(
        std::regex_match(lines.back(), std::regex("\x02?\x01\tTotal\t\t[0-9.]+%\t[0-9.]+%")))
        << lines.back();

    // The threads must be released before join, or join would wait forever.
    spin = false;
    stop.set();
    busy.join();
    idle.join();
    debugDelThread(busy.id());
    debugDelThread(idle.id());
}

TEST(ThreadRegistry, TableIsCutAtWholeLinesToTheBuffer) {
    debugAddThread("A thread with a long name", 900003, nullptr);
    std::string full = threadList();
    std::string heading = "\x01ID\tName\tPr\tKrn\tUsr\n";
    // Room is the heading plus four bytes. The next line is longer than that, so the cut falls at
    // the heading's newline.
    std::string cut = threadList(static_cast<int32_t>(heading.size() + 5));
    EXPECT_EQ(cut, heading);
    // Three bytes of room hold no newline, so the heading itself is cut to "\x01ID".
    std::string tiny = threadList(4);
    EXPECT_EQ(tiny, "\x01ID");
    EXPECT_EQ(threadList(1), "");
    debugDelThread(900003);
}

TEST(ThreadRegistry, LineFormatAndHighlight) {
    using sv::engine::threadTableLine;
    struct Case {
        double kernel, user, wall;
        const char* line;
    };
    const std::vector<Case> cases = {
        {0, 0, 1000, "7\tWorker\tN\t0.00%\t0.00%\n"},
        {50, 100, 1000, "7\tWorker\tN\t5.00%\t10.00%\n"},
        {100, 100, 1000,
         "\x02"
         "7\tWorker\tN\t10.00%\t10.00%\n"},  // 20 % is highlighted
        {0, 0, 0, "7\tWorker\tN\tn/a\tn/a\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(threadTableLine("7", "Worker", "N", c.kernel, c.user, c.wall), c.line);

    // 3 names no level and gets an empty letter.
    const std::vector<std::pair<int, const char*>> letters = {
        {-15, "I"}, {-2, "L"}, {-1, "B"}, {0, "N"}, {1, "A"}, {2, "H"}, {15, "T"}, {3, ""}};
    for (auto [priority, letter] : letters) EXPECT_EQ(sv::engine::priorityLetter(priority), letter);
}

}  // namespace
