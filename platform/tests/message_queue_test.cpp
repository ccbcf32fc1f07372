/*
 * Exercises per-thread and per-window message queues with Windows-style message ids: many threads
 * posting to one receiver, peeking and waiting on the caller's own queue, window targets sharing
 * the thread id space, the discard handler for messages never read, and the queue's size limit.
 * Posts go through postMessage and reads through getMessage, peekMessage, waitMessage or
 * takeTargetMessage.
 */
#include "platform/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <vector>

#include "platform/event.h"
#include "platform/thread.h"

#include <thread>

namespace {

using namespace std::chrono_literals;

// Each sender puts its index in wParam and a running count in lParam, so grouping by wParam lets
// the check see per-sender order; WM_USER + 1 marks a sender done, and the loop ends after all
// eight marks.
TEST(MessageQueue, ManySendersKeepTheirOrderAndLoseNothing) {
    constexpr int kSenders = 8;
    constexpr int kPerSender = 5000;
    std::atomic<sv::TargetId> receiverId{0};
    std::map<uintptr_t, std::vector<intptr_t>> received;
    sv::Event ready;

    sv::Thread receiver([&] {
        receiverId = sv::currentThreadId();
        // The id is stored before ready is set, so no sender posts to target 0, which postMessage
        // refuses.
        ready.set();
        sv::Message message;
        int ended = 0;
        while (ended < kSenders && sv::getMessage(message)) {
            if (message.message == sv::WM_USER + 1)
                ++ended;
            else
                received[message.wParam].push_back(message.lParam);
        }
    });
    ASSERT_TRUE(ready.wait(5s));

    std::vector<sv::Thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i)
                while (!sv::postMessage(receiverId, sv::WM_USER, s, i)) std::this_thread::yield();
            sv::postMessage(receiverId, sv::WM_USER + 1, s, 0);
        });
    for (auto& sender : senders) ASSERT_TRUE(sender.join(30s));
    ASSERT_TRUE(receiver.join(30s));

    ASSERT_EQ(received.size(), size_t(kSenders));
    for (auto& [sender, values] : received) {
        ASSERT_EQ(values.size(), size_t(kPerSender)) << "sender " << sender;
        for (int i = 0; i < kPerSender; ++i) ASSERT_EQ(values[i], i) << "sender " << sender;
    }
}

TEST(MessageQueue, PeekAndWaitOnTheCallersQueue) {
    sv::Thread thread([] {
        sv::Message message;
        EXPECT_FALSE(sv::peekMessage(message));
        EXPECT_FALSE(sv::waitMessage(message, 30ms));  // times out
        sv::TargetId self = sv::currentThreadId();
        ASSERT_TRUE(sv::postMessage(self, 1000, 1, 2));
        ASSERT_TRUE(sv::postMessage(self, 1001));
        // Passing false peeks without removing, so the count stays 2 and the next wait returns the
        // same message.
        ASSERT_TRUE(sv::peekMessage(message, false));
        EXPECT_EQ(message.message, 1000u);
        EXPECT_EQ(sv::queuedMessageCount(self), 2u);
        ASSERT_TRUE(sv::waitMessage(message, 0ms));
        EXPECT_EQ(message.message, 1000u);
        EXPECT_EQ(message.wParam, 1u);
        EXPECT_EQ(message.lParam, 2);
        EXPECT_EQ(message.target, self);
        ASSERT_TRUE(sv::postMessage(self, sv::WM_QUIT));
        EXPECT_TRUE(sv::getMessage(message));
        EXPECT_EQ(message.message, 1001u);
        // getMessage returns 1001 first, since WM_QUIT was posted after it, and then false when it
        // reaches WM_QUIT.
        EXPECT_FALSE(sv::getMessage(message));  // WM_QUIT ends a loop
    });
    EXPECT_TRUE(thread.join(5s));
}

TEST(MessageQueue, ThreadsAndWindowTargetsShareOneIdSpace) {
    std::atomic<int> wakes{0};
    // The callback runs on each post to the window, as the count of 1 right after the post shows.
    sv::TargetId window = sv::registerWindowTarget([&] { ++wakes; });
    sv::Thread thread([] {});
    sv::TargetId threadId = thread.id();
    EXPECT_NE(window, threadId);
    EXPECT_NE(window, 0u);
    EXPECT_TRUE(sv::isWindowTarget(window));
    EXPECT_FALSE(sv::isWindowTarget(threadId));

    ASSERT_TRUE(sv::postMessage(window, 7027, 5, 6));
    EXPECT_EQ(wakes.load(), 1);
    sv::Message message;
    ASSERT_TRUE(sv::takeTargetMessage(window, message));
    EXPECT_EQ(message.message, 7027u);
    EXPECT_FALSE(sv::takeTargetMessage(window, message, 20ms));

    // Posts to a thread that ended or a target that left fail; ids are not reused.
    ASSERT_TRUE(thread.join(5s));
    EXPECT_FALSE(sv::targetExists(threadId));
    EXPECT_FALSE(sv::postMessage(threadId, 1));
    sv::unregisterWindowTarget(window);
    EXPECT_FALSE(sv::postMessage(window, 1));
    EXPECT_FALSE(sv::postMessage(0, 1));
    sv::TargetId later = sv::registerWindowTarget();
    EXPECT_NE(later, window);
    EXPECT_NE(later, threadId);
    sv::unregisterWindowTarget(later);
}

// The handler captures nothing, so its count lives at namespace scope.
std::atomic<int> discarded{0};

TEST(MessageQueue, DroppedMessagesReachTheDiscardHandler) {
    sv::setDiscardHandler([](const sv::Message& message) {
        if (message.message == 7777) ++discarded;
    });
    sv::Event go;
    sv::Thread thread([&] {
        go.wait();
        // discardMessages empties the caller's queue, passes each message to the handler and
        // returns how many it dropped.
        EXPECT_EQ(sv::discardMessages(), 2u);  // two discarded here...
    });
    sv::postMessage(thread.id(), 7777);
    sv::postMessage(thread.id(), 7777);
    go.set();
    ASSERT_TRUE(thread.join(5s));

    sv::Event hold;
    sv::Thread ending([&] { hold.wait(); });
    sv::postMessage(ending.id(), 7777);  // ...and one left when its thread ends
    hold.set();
    ASSERT_TRUE(ending.join(5s));
    // Two dropped by discardMessages plus one left in the ended thread's queue.
    EXPECT_EQ(discarded.load(), 3);
    sv::setDiscardHandler(nullptr);
}

TEST(MessageQueue, AFullQueueRefusesPosts) {
    sv::TargetId window = sv::registerWindowTarget();
    // The queue holds exactly kMaxQueuedMessages; taking one frees a slot for the next post.
    for (size_t i = 0; i < sv::kMaxQueuedMessages; ++i) ASSERT_TRUE(sv::postMessage(window, 1));
    EXPECT_FALSE(sv::postMessage(window, 1));
    sv::Message message;
    ASSERT_TRUE(sv::takeTargetMessage(window, message));
    EXPECT_TRUE(sv::postMessage(window, 1));
    sv::unregisterWindowTarget(window);
}

}  // namespace
