// The debug output: one line of diagnostic text at a time, written to the
// console (standard error) and appended to the debug log. Faults that are not
// returned to a caller are reported here and nowhere else. Any thread may write.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace sv {

SV_EXPORT void debugLine(std::string_view text);
SV_EXPORT void debugLinef(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf into a std::string, for the formatted texts the system defines.
SV_EXPORT std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
SV_EXPORT std::string formatTextV(const char* format, va_list args);

// The log file is opened on the first line. By default it is
// $SONVEL_HOME/debug.log, else $XDG_STATE_HOME/sonvel/debug.log; an empty path
// turns the log off. A log over 1 MiB is moved to debug.log.1 when opened.
SV_EXPORT void setDebugLogPath(const std::string& path);
SV_EXPORT std::string debugLogPath();

// The console opens with the first line written and stays open until released
// (the "hide console" command); the next line opens it again.
SV_EXPORT bool debugConsoleOpen();
SV_EXPORT void openDebugConsole();
SV_EXPORT void releaseDebugConsole();

// Listeners see every line (tests, the resource window). They run on the
// writing thread, outside the output's lock.
using DebugListener = std::function<void(std::string_view line)>;
SV_EXPORT int addDebugListener(DebugListener listener);
SV_EXPORT void removeDebugListener(int token);

}  // namespace sv
