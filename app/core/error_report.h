// The error report of the program: logLine, reportError and guarded, the
// handler wrapper that keeps one failing notification from stopping the next.
// Diagnostic text goes to the debug output; it is never localised.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/boundary_guard.h"

namespace sv::app {

// One line to the console (opened on demand) and the debugger output.
void logLine(std::string_view text);

// "handler: Class [message]" through logLine.
void reportError(std::string_view handler, const std::exception& error);

// Runs `work` and reports any exception under the handler's name, in the
// format of reportError, so one failing notification never stops the next.
template <typename Work>
void guarded(std::string_view handler, Work&& work) {
    sv::boundaryGuard(handler, std::forward<Work>(work));
}

}  // namespace sv::app
