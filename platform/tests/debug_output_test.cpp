/*
 * Checks the debug line sink. Each line goes to the log file chosen by setDebugLogPath, with a
 * newline added, and to any DebugCapture listener. An oversized log is moved aside to a ".1" file
 * when it is opened. Without a log path, the console opens on first use. Tests that set a log path
 * clear it again with an empty path.
 */
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(DebugOutput, LinesReachTheLogAndTheListeners) {
    sv::test::TempDir dir;
    // Nothing here creates the logs folder, so the sink must make it before writing the first
    // line.
    std::string log = dir.file("logs/debug.log");
    sv::setDebugLogPath(log);
    sv::test::DebugCapture capture;

    sv::debugLine("first line");
    sv::debugLinef("%s: index %d not in valid range %d..%d", "aDelete", 5, 0, 4);
    EXPECT_EQ(sv::test::readFile(log), "first line\naDelete: index 5 not in valid range 0..4\n");
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"first line", "aDelete: index 5 not in valid range 0..4"}));
    sv::setDebugLogPath("");
}

TEST(DebugOutput, ALargeLogIsSetAsideWhenOpened) {
    sv::test::TempDir dir;
    std::string log = dir.file("debug.log");
    // 1 << 20 | 1 is one byte over a mebibyte. Opening a log that large must rename it to
    // debug.log.1 and start a new, empty file.
    sv::test::writeFile(log, std::string(1 << 20 | 1, 'x'));
    sv::setDebugLogPath(log);
    sv::debugLine("fresh");
    EXPECT_EQ(sv::test::readFile(log), "fresh\n");
    EXPECT_EQ(std::filesystem::file_size(log + ".1"), size_t(1 << 20 | 1));
    sv::setDebugLogPath("");
}

TEST(DebugOutput, ConsoleOpensOnDemandAndCanBeReleased) {
    // Without a log path, a debug line opens the console. releaseDebugConsole closes it, and the
    // next line opens it again.
    sv::setDebugLogPath("");
    sv::debugLine("opens the console");
    EXPECT_TRUE(sv::debugConsoleOpen());
    sv::releaseDebugConsole();
    EXPECT_FALSE(sv::debugConsoleOpen());
    sv::debugLine("opens it again");
    EXPECT_TRUE(sv::debugConsoleOpen());
}

TEST(DebugOutput, ThreadsWriteWholeLines) {
    sv::test::TempDir dir;
    std::string log = dir.file("debug.log");
    sv::setDebugLogPath(log);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 200; ++i) sv::debugLinef("writer %d line %03d", t, i);
        });
    for (auto& writer : writers) writer.join();
    std::string text = sv::test::readFile(log);
    size_t lines = 0;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        // Every line must have exactly the length of one formatted line, so any interleaving of
        // two writers' text would show up as a wrong length. 4 writers of 200 lines give the 800
        // counted below.
        EXPECT_EQ(end - start, std::string("writer 0 line 000").size());
        ++lines;
    }
    EXPECT_EQ(lines, 800u);
    sv::setDebugLogPath("");
}

}  // namespace
