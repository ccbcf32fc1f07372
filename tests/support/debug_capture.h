// Collects the debug output's lines while it lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/debug_output.h"

namespace sv::test {

class DebugCapture {
  public:
    // The listener captures this and appends each line under the mutex, so lines() can take its
    // copy while lines are still arriving; the token it returns is kept for the removal in the
    // destructor.
    DebugCapture()
        : token_(addDebugListener([this](std::string_view line) {
              std::lock_guard lock(mutex_);
              lines_.emplace_back(line);
          })) {}
    ~DebugCapture() { removeDebugListener(token_); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    // Returns a copy made under the lock, so contains() searches a snapshot without holding the
    // mutex.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& part) const {
        for (const auto& line : lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int token_;
};

}  // namespace sv::test
