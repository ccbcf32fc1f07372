// Error reporting. Diagnostic text goes to the debug output, which is both the
// console and the debug log; it is never localised.
#include "app/shell/error_report.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/debug_output.h"

namespace sv::shell {

// Every report in this file ends in this one call.
void logLine(std::string_view text) {
    sv::debugLine(text);
}

std::string exceptionClassName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; status is 0
    // only on success.
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    // Falls back to the mangled name when demangling fails.
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

void reportError(std::string_view handler, const std::exception& error) {
    logLine(std::string(handler) + ": " + exceptionClassName(error) + " [" + error.what() + "]");
}

ShellApplication::ShellApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ShellApplication::notify(QObject* receiver, QEvent* event) {
    // Before installExceptionHandler is called, exceptions pass on to the caller unchanged.
    if (!handlerInstalled_) return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        logLine("AppEx: " + exceptionClassName(error) + " [" + error.what() + "]");
    } catch (...) {
        logLine("AppEx: unknown exception []");
    }
    // Reached only after a caught exception: the event counts as not handled and the loop goes on.
    return false;
}

}  // namespace sv::shell
