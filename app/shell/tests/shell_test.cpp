// The shell's parts inside one process: the request server, the application
// object's exception handler and the message bridge.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "app/core/request_wire.h"
#include "app/shell/application.h"
#include "app/shell/external_requests.h"
#include "app/shell/message_bridge.h"
#include "engine/engine.h"
#include "tests/support/debug_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::app;
using sv::test::TempDir;

// One ShellApplication serves the whole test process and is built on the first call. argc and argv
// are static because Qt keeps references to them for the application's lifetime. setenv does not
// overwrite an existing value, so a QT_QPA_PLATFORM already set wins; otherwise the tests run
// offscreen without a display.
ShellApplication& application() {
    static int argc = 1;
    static char name[] = "app_shell_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static ShellApplication app(argc, argv);
    return app;
}

// Runs the Qt loop until `done` holds or a generous bound passes (a bound, not
// a timing assertion: the checks after it say what went wrong).
template <typename Done>
void processEventsUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    // The 1 ms sleep keeps the loop from spinning while other threads post or send.
    while (!done() && timer.elapsed() < 20000) {
        application().processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs the loop for the whole span whatever happens, so a check after it can prove that something
// did not arrive.
void processEventsFor(std::chrono::milliseconds span) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < span.count()) application().processEvents(QEventLoop::AllEvents, 10);
}

// ---- Request server ------------------------------------------------------

int connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating NUL as well (path.size() + 1 bytes), so the path must fit in
    // sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Returns -1 when nothing listens; the caller's EXPECT_GE reports it.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class RequestServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        // Each test gets a fresh server listening on a socket inside its own temporary folder.
        ASSERT_TRUE(server_.listen(socket_));
    }
    std::string sendAndCollect(const std::string& frames, size_t expected) {
        const int fd = connectTo(socket_);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(send(fd, frames.data(), frames.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(frames.size()));
        // Waits until the handler has seen `expected` requests, so any reply written while
        // handling them is already in the socket.
        processEventsUntil([&] { return received_.size() >= expected; });
        std::string reply;
        char buffer[256];
        timeval wait{0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // Reads only what is already buffered, without blocking, and stops at the first read that
        // returns nothing.
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            reply.append(buffer, n);
        close(fd);
        return reply;
    }

    TempDir dir_;
    std::string socket_ = dir_.file("SVWindow");
    std::vector<sv::wire::Request> received_;
    // Records every delivered request and answers only kRunCommand, with "done:" and its text. The
    // tests expect an empty answer to put nothing on the wire.
    ExternalRequestServer server_{[this](const sv::wire::Request& request) {
        received_.push_back(request);
        return request.code == sv::wire::kRunCommand ? "done:" + std::string(request.text()) : "";
    }};
};

// Seven frames are sent and five should arrive: the add whose path is a slash and 300 letters is
// refused, and the unknown code 0x4321 is dropped. Those around them keep their order.
TEST_F(RequestServerTest, DeliversKnownRequestsInOrderAndRefusesLongPaths) {
    const std::string frames =
        sv::wire::encode(sv::wire::kBeginOpen, 1) +
        sv::wire::encode(sv::wire::kAddPath, 1, "/first.mp3") +
        sv::wire::encode(sv::wire::kAddPath, 1, "/" + std::string(300, 'x')) +
        sv::wire::encode(0x4321, 1, "ignored") +
        sv::wire::encode(sv::wire::kAddPath, 1, "/second.mp3") +
        sv::wire::encode(sv::wire::kEndOpen, 1) +
        sv::wire::encode(sv::wire::kRunCommand, 0, "ping");
    const std::string reply = sendAndCollect(frames, 5);
    ASSERT_EQ(received_.size(), 5u);
    EXPECT_EQ(received_[0].code, sv::wire::kBeginOpen);
    EXPECT_EQ(received_[1].text(), "/first.mp3");
    EXPECT_EQ(received_[2].text(), "/second.mp3");
    EXPECT_EQ(received_[3].code, sv::wire::kEndOpen);
    EXPECT_EQ(received_[4].text(), "ping");
    EXPECT_EQ(reply, sv::wire::encode(sv::wire::kRunCommand, 0, "done:ping"));
}

TEST_F(RequestServerTest, AnOversizedFrameEndsThatConnectionOnly) {
    std::string frames = sv::wire::encode(sv::wire::kBeginOpen, 0);
    std::string oversized = sv::wire::encode(sv::wire::kAddPath, 0);
    oversized[6] = '\x01';  // 64 KiB announced
    frames += oversized + sv::wire::encode(sv::wire::kEndOpen, 0);
    // Only kBeginOpen gets through; the server drops the connection at the oversized frame, so the
    // kEndOpen behind it never arrives.
    sendAndCollect(frames, 1);
    processEventsFor(std::chrono::milliseconds(200));  // a stray request would show up now
    ASSERT_EQ(received_.size(), 1u);
    // A new connection afterwards is still served, which brings the count to 2.
    sendAndCollect(sv::wire::encode(sv::wire::kEndOpen, 0), 2);
    EXPECT_EQ(received_.size(), 2u) << "the next connection is served";
}

// ---- Application object --------------------------------------------------

TEST(ErrorReport, TheMessageLoopReportsAnEscapedExceptionAndGoesOn) {
    application().installExceptionHandler();
    sv::test::DebugCapture capture;
    bool laterEventRan = false;
    // Both timers are queued for the same pass. The first throws out of the event loop; the second
    // shows the loop carried on. The report is expected on the debug output as "AppEx:", the type
    // and the message in brackets.
    QTimer::singleShot(0, [] { throw std::runtime_error("boom"); });
    QTimer::singleShot(0, [&] { laterEventRan = true; });
    processEventsUntil([&] { return laterEventRan; });
    EXPECT_TRUE(capture.contains("AppEx: std::runtime_error [boom]"));
    EXPECT_TRUE(laterEventRan);
}

// ---- Message bridge ------------------------------------------------------

TEST(MessageBridge, DeliversOnTheMainThreadInOrderAndFreesEveryBlock) {
    application();
    // Every 50th message (i = 49, 99, …) is posted without a block and is recorded as -2. Each
    // other message carries its index as a four-byte block. The handler for 7 throws after
    // recording it.
    constexpr int kMessages = 300;
    std::vector<int32_t> seen;
    std::vector<std::thread::id> threads;
    // The count is compared again after the bridge has gone, so every posted block must have been
    // freed.
    const int32_t blocksBefore = _mdidalloc();
    {
        MessageBridge bridge([&](const EngineMessage& message) {
            int32_t value = -1;
            if (message.block.size() == sizeof value)
                std::memcpy(&value, message.block.data(), sizeof value);
            seen.push_back(message.block.empty() ? -2 : value);
            threads.push_back(std::this_thread::get_id());
            if (value == 7) throw std::runtime_error("a failing handler");
        });
        std::thread poster([&] {
            for (int32_t i = 0; i < kMessages; ++i) {
                if (i % 50 == 49)
                    pluginMsgX(bridge.target(), BC_Pl_Change);
                else
                    pluginMsg(bridge.target(), RE_File_Info, &i, sizeof i);
            }
        });
        // Joining first leaves all 300 messages queued before draining starts; the drain slices
        // may spread them over several drains.
        poster.join();
        processEventsUntil([&] { return seen.size() >= kMessages; });
    }
    ASSERT_EQ(seen.size(), static_cast<size_t>(kMessages)) << "the failing handler stopped none";
    for (int32_t i = 0; i < kMessages; ++i) EXPECT_EQ(seen[i], i % 50 == 49 ? -2 : i);
    // Every handler call ran on the test's own thread, though all posts came from the poster
    // thread.
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(_mdidalloc(), blocksBefore) << "every block was freed";
}

}  // namespace
