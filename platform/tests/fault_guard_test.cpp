/*
 * Checks runGuarded, which runs a body and returns false with an SvExceptionRecord filled in when
 * the body faults or throws. Access violations carry the kind of access and the address; divide by
 * zero and traps get their own codes. C++ throws carry the class name and the message as C
 * strings. The tests also check that the guard still works after a fault, that nested guards catch
 * at the inner one, and that a fault outside any guard still ends the process.
 */
#include "platform/fault_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <stdexcept>
#include <thread>

namespace {

// Addresses and operands come through volatile globals so the compiler can
// neither see the fault coming nor drop the faulting instruction.
volatile uintptr_t lowAddress = 0;
// Receives the values read, so the reads cannot be discarded as unused.
volatile int sink = 0;
// The divisor is read at run time, so the division cannot be folded or rejected at compile time.
volatile int zero = 0;

__attribute__((noinline)) void writeTo(uintptr_t address) {
    *reinterpret_cast<volatile int*>(address) = 1;
}

__attribute__((noinline)) void readFrom(uintptr_t address) {
    // The address passes through the volatile global before the load, so the compiler cannot prove
    // the read faults and remove it.
    lowAddress = address;
    sink = *reinterpret_cast<volatile int*>(lowAddress);
}

__attribute__((noinline)) void divideByZero() {
    sink = sink / zero;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int recurseForever(int depth) {
    // A 4096-byte frame per call uses up the stack quickly. Using frame[0] after the recursive
    // call stops the recursion from being turned into a loop.
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return recurseForever(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

TEST(FaultGuard, HardwareFaultsBecomeRecords) {
    SvExceptionRecord record{};
    // Address 16 is so low that writing to it faults.
    ASSERT_FALSE(sv::runGuarded([] { writeTo(16); }, record));
    EXPECT_EQ(record.code, SV_EXC_ACCESS_VIOLATION);
    EXPECT_EQ(record.information[0], 1u);  // a write
    EXPECT_EQ(record.information[1], 16u);
    EXPECT_NE(record.address, nullptr);

    ASSERT_FALSE(sv::runGuarded([] { readFrom(8); }, record));
    EXPECT_EQ(record.code, SV_EXC_ACCESS_VIOLATION);
    EXPECT_EQ(record.information[0], 0u);  // a read
    EXPECT_EQ(record.information[1], 8u);

    ASSERT_FALSE(sv::runGuarded([] { divideByZero(); }, record));
    EXPECT_EQ(record.code, SV_EXC_INT_DIVIDE_BY_ZERO);

    ASSERT_FALSE(sv::runGuarded([] { __builtin_trap(); }, record));
    EXPECT_EQ(record.code, SV_EXC_ILLEGAL_INSTRUCTION);

    // Faults leave no signal blocked, so the guard still works after them and
    // returns true for a clean body.
    sigset_t mask;
    // Passing nullptr as the new set only reads the current signal mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (int signal : {SIGSEGV, SIGFPE, SIGILL, SIGBUS})
        EXPECT_FALSE(sigismember(&mask, signal)) << signal;
    int ran = 0;
    EXPECT_TRUE(sv::runGuarded([&] { ++ran; }, record));
    EXPECT_EQ(ran, 1);
}

#if !defined(SONVEL_SANITIZE)
TEST(FaultGuard, StackOverflowOnAWorkerThread) {
    SvExceptionRecord record{};
    bool survived = false;
    // Runs on its own thread so that the overflow uses up that thread's stack rather than the test
    // runner's. The result comes back through survived.
    std::thread worker([&] { survived = !sv::runGuarded([] { recurseForever(0); }, record); });
    worker.join();
    EXPECT_TRUE(survived);
    EXPECT_EQ(record.code, SV_EXC_STACK_OVERFLOW);
}
#endif

TEST(FaultGuard, ProgramExceptionsCarryClassAndMessage) {
    SvExceptionRecord record{};
    ASSERT_FALSE(sv::runGuarded([] { throw std::runtime_error("disk gone"); }, record));
    EXPECT_EQ(record.code, SV_EXC_PROGRAM);
    // For a program exception the information slots hold pointers to C strings, not the address
    // values that a hardware fault puts there.
    EXPECT_STREQ(reinterpret_cast<const char*>(record.information[0]), "std::runtime_error");
    EXPECT_STREQ(reinterpret_cast<const char*>(record.information[1]), "disk gone");

    ASSERT_FALSE(sv::runGuarded([] { throw 42; }, record));
    EXPECT_STREQ(reinterpret_cast<const char*>(record.information[0]), "int");
}

TEST(FaultGuard, NestedGuardsCatchAtTheInnermost) {
    SvExceptionRecord outer{}, inner{};
    bool innerCaught = false;
    EXPECT_TRUE(
        sv::runGuarded([&] { innerCaught = !sv::runGuarded([] { writeTo(24); }, inner); }, outer));
    EXPECT_TRUE(innerCaught);
    EXPECT_EQ(inner.information[1], 24u);
}

TEST(FaultGuardDeathTest, AFaultOutsideAnyGuardStillEndsTheProcess) {
    // The threadsafe style re-runs the test binary for the death test instead of forking this
    // process, which already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SvExceptionRecord record{};
    // Run first so that the death below shows that the installed handlers let a fault with no
    // guard end the process.
    sv::runGuarded([] {}, record);  // handlers are installed
    EXPECT_DEATH(writeTo(32), "");
}

}  // namespace
