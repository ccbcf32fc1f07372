// Error reporting through the platform's debug output, which is both the
// console and the debug log.
#include "app/core/error_report.h"

#include "platform/debug_output.h"
#include "platform/fault_guard.h"

namespace sv::app {

void logLine(std::string_view text) {
    sv::debugLine(text);
}

void reportError(std::string_view handler, const std::exception& error) {
    logLine(std::string(handler) + ": " + sv::exceptionClassName(error) + " [" + error.what() +
            "]");
}

}  // namespace sv::app
