#include "platform/event.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/thread.h"

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Event, AutoResetWakesOneWaitPerSignal) {
    sv::Event event;
    EXPECT_FALSE(event.wait(10ms));
    event.set();
    EXPECT_TRUE(event.wait(0ms));
    EXPECT_FALSE(event.wait(0ms));  // the wait took the signal

    sv::Event manual(sv::Event::Reset::Manual);
    manual.set();
    EXPECT_TRUE(manual.wait(0ms));
    EXPECT_TRUE(manual.wait(0ms));  // stays set
    manual.reset();
    EXPECT_FALSE(manual.wait(10ms));
}

TEST(Event, AnotherThreadWakesAWaiter) {
    sv::Event event;
    sv::Event copy = event;  // a handle: the same event
    sv::Thread setter([copy] {
        std::this_thread::sleep_for(20ms);
        copy.set();
    });
    EXPECT_TRUE(event.wait(5s));
    EXPECT_TRUE(setter.join(5s));
}

TEST(Event, OneWaitCoversSeveralEventsAndTheQueue) {
    sv::Thread thread([] {
        std::vector<sv::Event> events{sv::Event(), sv::Event(sv::Event::Reset::Manual)};
        EXPECT_EQ(sv::waitForEvents(events, 20ms, true), sv::kWaitTimeout);

        events[1].set();
        EXPECT_EQ(sv::waitForEvents(events, 0ms, true), 1);
        EXPECT_EQ(sv::waitForEvents(events, 0ms, true), 1);  // manual: still set
        events[1].reset();

        sv::postMessage(sv::currentThreadId(), 1234);
        EXPECT_EQ(sv::waitForEvents(events, 1s, true), 2);  // a message is waiting
        EXPECT_EQ(sv::waitForEvents(events, 0ms, false), sv::kWaitTimeout);
        sv::Message message;
        EXPECT_TRUE(sv::peekMessage(message));  // the wait left it in the queue

        // A message posted while waiting wakes the wait.
        sv::TargetId self = sv::currentThreadId();
        sv::Thread poster([self] {
            std::this_thread::sleep_for(20ms);
            sv::postMessage(self, 99);
        });
        EXPECT_EQ(sv::waitForEvents(events, 5s, true), 2);
        poster.join();

        // An event set from elsewhere wakes it too, and auto-reset is consumed.
        sv::Event first = events[0];
        sv::Thread setter([first] {
            std::this_thread::sleep_for(20ms);
            first.set();
        });
        sv::discardMessages();
        EXPECT_EQ(sv::waitForEvents(events, 5s, true), 0);
        EXPECT_FALSE(events[0].isSet());
        setter.join();
    });
    EXPECT_TRUE(thread.join(10s));
}

}  // namespace
