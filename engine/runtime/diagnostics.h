// Pieces of the diagnostics that the engine's files and tests share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exception_record.h"

namespace sv::engine {

// The registered name of a thread, or its identifier in decimal.
std::string threadDisplayName(uint32_t threadId);

// One line of the thread table from the summed differences of the samples
// (100 ns units). Without elapsed wall-clock time the times read "n/a".
std::string threadTableLine(const std::string& idColumn, const std::string& name,
                            const std::string& priorityLetter, double kernel, double user,
                            double wall);

// "I", "L", "B", "N", "A", "H", "T" for the system's priorities, else empty.
std::string priorityLetter(int priority);

}  // namespace sv::engine
