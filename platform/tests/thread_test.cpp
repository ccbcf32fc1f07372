/*
 * Checks sv::Thread and the thread functions around it. A message posted right after construction
 * is already queued when the body looks for it. join takes a timeout. Destroying an unfinished
 * thread does not wait for it. Priorities are stored and reflected in the native thread's nice
 * value and scheduler, and move assignment hands the running thread over. Events captured by copy
 * hold bodies until the test sets its own copy, so the copies share one state.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/event.h"

namespace {

using namespace std::chrono_literals;

TEST(Thread, QueueExistsBeforeTheBodyRuns) {
    sv::Event release;
    // The body waits before peeking, so the message is posted while it is still blocked and must
    // already be in its queue.
    sv::Thread thread([release] {
        release.wait();
        sv::Message message;
        ASSERT_TRUE(sv::peekMessage(message));
        EXPECT_EQ(message.message, 4242u);
    });
    EXPECT_TRUE(sv::postMessage(thread.id(), 4242));
    EXPECT_TRUE(thread.running());
    release.set();
    EXPECT_TRUE(thread.join(5s));
    EXPECT_FALSE(thread.running());
}

TEST(Thread, JoinTimesOutOnAStuckThreadAndDestroyingDoesNotWait) {
    sv::Event release;
    auto thread = std::make_unique<sv::Thread>([release] { release.wait(); });
    EXPECT_FALSE(thread->join(30ms));
    thread.reset();  // detaches; must not block
    release.set();
}

TEST(Thread, PrioritiesAreRememberedAndApplied) {
    sv::Event known, done;
    pid_t tid = 0;
    sv::Thread thread([&] {
        tid = static_cast<pid_t>(syscall(SYS_gettid));
        known.set();
        done.wait();
    });
    ASSERT_TRUE(known.wait(5s));
    // The body reports its kernel thread id through tid, and the test reads it only after known is
    // set.
    EXPECT_EQ(sv::nativeThreadId(thread.id()), tid);
    EXPECT_EQ(sv::threadPriority(thread.id()), sv::kPriorityNormal);

    EXPECT_TRUE(sv::setThreadPriority(thread.id(), sv::kPriorityLowest));
    EXPECT_EQ(sv::threadPriority(thread.id()), sv::kPriorityLowest);
    // kPriorityLowest is expected to give the thread a nice value of 10.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(tid)), 10);

    EXPECT_TRUE(sv::setThreadPriority(thread.id(), sv::kPriorityIdle));
    EXPECT_EQ(sched_getscheduler(tid), SCHED_IDLE);
    sv::setThreadPriority(thread.id(), sv::kPriorityNormal);  // leaves SCHED_IDLE
    EXPECT_EQ(sched_getscheduler(tid), SCHED_OTHER);

    // Raising may be refused without privileges; the value is kept all the same.
    sv::setThreadPriority(thread.id(), sv::kPriorityHighest);
    EXPECT_EQ(sv::threadPriority(thread.id()), sv::kPriorityHighest);

    // A window target is not a thread, so changing its priority is refused and it has no native
    // id.
    sv::TargetId window = sv::registerWindowTarget();
    EXPECT_FALSE(sv::setThreadPriority(window, sv::kPriorityHighest));
    EXPECT_EQ(sv::nativeThreadId(window), 0);
    sv::unregisterWindowTarget(window);
    done.set();
    EXPECT_TRUE(thread.join(5s));
}

}  // namespace

namespace {

TEST(Thread, MovingAssignsOwnership) {
    sv::Event release;
    sv::Thread first([release] { release.wait(); });
    sv::Thread second([] {});
    sv::TargetId firstId = first.id();
    second = std::move(first);  // lets the ended thread go, takes the running one
    EXPECT_EQ(second.id(), firstId);
    // The moved-from object is left with id 0.
    EXPECT_EQ(first.id(), 0u);
    EXPECT_TRUE(second.running());
    release.set();
    EXPECT_TRUE(second.join(std::chrono::seconds(5)));
}

}  // namespace
