// The tag library's own debug writer: svid3 links nothing of the system, so its
// diagnostic lines (index errors, refused allocations) go straight to stderr,
// one write per line so that lines from several threads never interleave.
// Tests may route the lines to a sink of their own.
#include <unistd.h>

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

std::atomic<DebugSink> testSink{nullptr};

void writeToStderr(std::string_view line) {
    std::string text = "svid3: ";
    text.append(line).push_back('\n');
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

void debugLine(std::string_view line) {
    try {
        if (DebugSink sink = testSink.load()) {
            sink(line);
        } else {
            writeToStderr(line);
        }
    } catch (...) {
        // Nothing more can be said when the debug output itself fails.
    }
}

void reportException(const char* operation, const std::exception* error) noexcept {
    try {
        std::string className = "unknown exception";
        if (error) {
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> readable(
                abi::__cxa_demangle(typeid(*error).name(), nullptr, nullptr, &status), &std::free);
            className = status == 0 && readable ? readable.get() : typeid(*error).name();
        }
        debugLine(std::string(operation) + ": " + className + " [" + (error ? error->what() : "") +
                  "]");
    } catch (...) {
    }
}

DebugSink setDebugSinkForTesting(DebugSink sink) {
    return testSink.exchange(sink);
}

}  // namespace sv::id3
