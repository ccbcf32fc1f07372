/*
 * Checks the boundary guards that wrap a body. Whatever the body throws is caught, reported as one
 * debug line in the form "name: type [message]", and answered with the fallback value. A body that
 * returns passes its value through and produces no line. boundaryGuardWithFaults also catches
 * hardware faults and reports the kind of fault, the access, the address and the code location.
 */
#include "platform/boundary_guard.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <vector>

#include "tests/support/debug_capture.h"

namespace {

// Because the address is volatile, the compiler cannot treat it as a constant and fold away or
// drop the faulting store.
volatile uintptr_t faultAddress = 16;

__attribute__((noinline)) int writeToFaultAddress() {
    *reinterpret_cast<volatile int*>(faultAddress) = 1;
    return 1;
}

struct NotAnException {};

// Every kind of throw is reported in the one format and answered with the fallback.
TEST(BoundaryGuard, ReportsEachThrowInOneFormatAndReturnsTheFallback) {
    struct Case {
        const char* name;
        void (*body)();
        // Thrown values that are not exceptions get their demangled type name, anonymous namespace
        // included, and empty brackets.
        const char* line;
    };
    const std::vector<Case> cases = {
        {"plLoad", [] { throw std::runtime_error("disk gone"); },
         "plLoad: std::runtime_error [disk gone]"},
        {"outInit", [] { throw std::out_of_range("index 9"); },
         "outInit: std::out_of_range [index 9]"},
        {"decRead", [] { throw NotAnException{}; },
         "decRead: (anonymous namespace)::NotAnException []"},
        {"configInt", [] { throw 42; }, "configInt: int []"},
    };
    for (const Case& c : cases) {
        sv::test::DebugCapture capture;
        // The fallback -7 differs from the body's 0, so the check shows that the fallback was
        // returned.
        EXPECT_EQ(sv::boundaryGuard(c.name, -7,
                                    [&] {
                                        c.body();
                                        return 0;
                                    }),
                  -7);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line});
    }
}

TEST(BoundaryGuard, ABodyThatReturnsIsNotReported) {
    sv::test::DebugCapture capture;
    EXPECT_EQ(sv::boundaryGuard("plGetFlags", 0, [] { return 5; }), 5);
    bool ran = false;
    sv::boundaryGuard("plSort", [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(BoundaryGuard, AFaultIsReportedWithItsRecordWhenFaultsAreCaught) {
    sv::test::DebugCapture capture;
    EXPECT_EQ(sv::boundaryGuardWithFaults("decOpen", -1, writeToFaultAddress), -1);
    EXPECT_EQ(sv::boundaryGuardWithFaults("decOpen", -1, [] { return 3; }), 3);
    sv::boundaryGuardWithFaults("decClose", [] { throw std::logic_error("twice"); });
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    // Address 16 is printed as the eight hex digits 00000010. The code location may take 8 to 16
    // hex digits.
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex("decOpen: Access violation \\[write of address 00000010\\] at [0-9a-f]{8,16}")))
        << lines[0];
    EXPECT_EQ(lines[1], "decClose: std::logic_error [twice]");
}

}  // namespace
