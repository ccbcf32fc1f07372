// The single-instance lock "Sonvel_prg_mutex": an exclusive flock on a file in
// the runtime folder. Taking it is one atomic step, so of two copies started
// together exactly one runs; the kernel drops it when the process ends, even
// when it is killed.
#pragma once

#include <string>

namespace sv::app {

class InstanceLock {
  public:
    enum class Outcome { Taken, HeldByAnother, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without waiting. On Failed, *error says why.
    Outcome take(const std::string& lockFile, std::string* error = nullptr);
    bool held() const { return fd_ >= 0; }

    // Whether some process holds the lock on that file now (the launcher asks).
    static bool isHeld(const std::string& lockFile);

  private:
    int fd_ = -1;
};

}  // namespace sv::app
