#include "platform/timer.h"

#include <gtest/gtest.h>

#include "platform/thread.h"

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Timer, TicksRepeatedlyAndStopsWhenKilled) {
    sv::Thread thread([] {
        sv::TargetId self = sv::currentThreadId();
        ASSERT_EQ(sv::setTimer(self, 7, 10), 7u);
        sv::Message message;
        int ticks = 0;
        while (ticks < 5 && sv::waitMessage(message, 2s))
            if (message.message == sv::WM_TIMER && message.wParam == 7) ++ticks;
        EXPECT_EQ(ticks, 5);
        EXPECT_TRUE(sv::killTimer(self, 7));
        EXPECT_FALSE(sv::waitMessage(message, 60ms)) << "tick after kill";
        EXPECT_FALSE(sv::killTimer(self, 7));
    });
    EXPECT_TRUE(thread.join(10s));
}

TEST(Timer, ABusyReceiverGetsOneTickNotABacklog) {
    sv::Thread thread([] {
        sv::TargetId self = sv::currentThreadId();
        // Posted first, so that it is the older message however late the
        // thread runs after setting the timer.
        ASSERT_TRUE(sv::postMessage(self, sv::WM_USER));
        uintptr_t id = sv::setTimer(self, 0, 5);
        ASSERT_NE(id, 0u);
        std::this_thread::sleep_for(80ms);  // many intervals pass unread
        EXPECT_EQ(sv::queuedMessageCount(self), 2u);
        // Taking the older message moves the tick out of the posting side of
        // the queue: later ticks must still see it there and stay away.
        sv::Message message;
        ASSERT_TRUE(sv::getMessage(message));
        EXPECT_EQ(message.message, uint32_t(sv::WM_USER));
        std::this_thread::sleep_for(40ms);
        EXPECT_EQ(sv::queuedMessageCount(self), 1u);
        sv::killTimer(self, id);
        EXPECT_EQ(sv::queuedMessageCount(self), 0u);  // the waiting tick went with it
    });
    EXPECT_TRUE(thread.join(10s));
}

TEST(Timer, WindowTargetsAndEventTimers) {
    sv::TargetId window = sv::registerWindowTarget();
    ASSERT_NE(sv::setTimer(window, 1, 10), 0u);
    sv::Message message;
    ASSERT_TRUE(sv::takeTargetMessage(window, message, 2s));
    EXPECT_EQ(message.message, sv::WM_TIMER);
    sv::unregisterWindowTarget(window);
    EXPECT_EQ(sv::setTimer(window, 1, 10), 0u);  // the target is gone
    EXPECT_EQ(sv::setTimer(12345678, 1, 10), 0u);

    sv::Event frame;
    sv::EventTimerId clock = sv::startEventTimer(frame, 10);
    ASSERT_NE(clock, 0u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame.wait(2s));
    EXPECT_TRUE(sv::stopEventTimer(clock));
    frame.reset();
    EXPECT_FALSE(frame.wait(50ms));
}

}  // namespace
