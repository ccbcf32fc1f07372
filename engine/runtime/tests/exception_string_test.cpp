/*
 * Checks that exceptionString turns a fault record from sv::runGuarded into one line of the form
 * "<thread>: <description> [<detail>] at <address>". The first test registers a thread name, so
 * the prefix is that name. The code table runs on an unregistered thread, so its prefix is the
 * decimal thread id. The last test covers thrown C++ exceptions and the cut to a 256-byte buffer.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/fault_guard.h"
#include "platform/thread.h"

namespace {

using namespace std::chrono_literals;

// Volatile keeps the store from being folded into a constant address. The value 16 appears in the
// expected text as the hex 00000010.
volatile uintptr_t faultAddress = 16;

// Kept out of line so the faulting store sits in its own function, which is passed to runGuarded.
__attribute__((noinline)) void writeToFaultAddress() {
    *reinterpret_cast<volatile int*>(faultAddress) = 1;
}

TEST(ExceptionString, AFaultOnANamedThreadNamesThreadFaultAndPlace) {
    std::string text;
    sv::Thread decoder([&] {
        // Registering the name before the fault is what makes the line start with "Decoder"
        // instead of the id.
        debugAddThread("Decoder", sv::currentThreadId(), nullptr);
        SvExceptionRecord record{};
        // False means the call faulted and record was filled.
        ASSERT_FALSE(sv::runGuarded(writeToFaultAddress, record));
        char buffer[256];
        exceptionString(&record, buffer);
        text = buffer;
        debugDelThread(sv::currentThreadId());
    });
    // The timeout turns a hung thread into a failure rather than a stuck test run.
    ASSERT_TRUE(decoder.join(5s));
    EXPECT_TRUE(std::regex_match(
        text,
        std::regex("Decoder: Access violation \\[write of address 00000010\\] at [0-9a-f]{8,16}")))
        << text;
}

TEST(ExceptionString, DescribesEveryCode) {
    struct Case {
        uint32_t code;
        const char* description;
    };
    // Codes outside the table print as signed decimals: 0xC0000001 is 3221225473, and minus 2^32
    // that gives -1073741823.
    const std::vector<Case> cases = {
        {0x80000001, "Guard page"},
        {0x80000002, "Datatype misalignment"},
        {0x80000003, "Breakpoint"},
        {0x80000004, "Single step"},
        {0xC0000006, "In-page error"},
        {0xC0000008, "Invalid handle"},
        {0xC000001D, "Illegal instruction"},
        {0xC0000025, "Non-continuable exception"},
        {0xC0000026, "Invalid disposition"},
        {0xC000008C, "Array bounds exceeded"},
        {0xC000008D, "Floating-point denormal operand"},
        {0xC000008E, "Floating-point divide by zero"},
        {0xC000008F, "Floating-point inexact result"},
        {0xC0000090, "Floating-point invalid operation"},
        {0xC0000091, "Floating-point overflow"},
        {0xC0000092, "Floating-point stack check"},
        {0xC0000093, "Floating point underflow"},
        {0xC0000094, "Integer divide by zero"},
        {0xC0000095, "Integer overflow"},
        {0xC0000096, "Privileged instruction"},
        {0xC00000FD, "Stack overflow"},
        {0xC0000001, "Unknown exception -1073741823"},
        {0x00000007, "Unknown exception 7"},
    };
    std::string self = std::to_string(sv::currentThreadId());  // an unregistered thread
    for (const auto& c : cases) {
        SvExceptionRecord record{};
        record.code = c.code;
        // The address prints as zero-padded lowercase hex, 00401a2b.
        record.address = reinterpret_cast<void*>(0x401a2b);
        char buffer[256];
        exceptionString(&record, buffer);
        EXPECT_EQ(std::string(buffer), self + ": " + c.description + " at 00401a2b");
    }
}

TEST(ExceptionString, ProgramExceptionsAndLongTextsFitTheBuffer) {
    SvExceptionRecord record{};
    ASSERT_FALSE(sv::runGuarded([] { throw std::out_of_range("index 9"); }, record));
    char buffer[256];
    exceptionString(&record, buffer);
    EXPECT_NE(std::string(buffer).find(": std::out_of_range [index 9] at "), std::string::npos)
        << buffer;

    std::string longMessage(400, 'x');
    ASSERT_FALSE(sv::runGuarded([&] { throw std::runtime_error(longMessage); }, record));
    std::vector<char> big(600, '#');
    exceptionString(&record, big.data());
    // A 400-character message cannot fit, so the text stops at 255 characters plus the terminator.
    EXPECT_EQ(std::string(big.data()).size(), 255u);
    EXPECT_EQ(big[256], '#');  // nothing written past the 256 bytes
}

}  // namespace
