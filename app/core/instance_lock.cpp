// Single instance by flock. An open-then-create pair of steps lets two copies
// started together both believe they are first; one non-blocking exclusive
// flock on one file cannot. The descriptor is close-on-exec so a program the
// player starts never inherits the lock.
#include "app/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace sv::app {

namespace {

// The launcher peeks at the lock with a shared flock for a moment; a copy that
// starts in that moment tries again briefly instead of taking it for a rival.
bool lockSoon(int fd) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK) return false;
        if (attempt < 4) usleep(10'000);
    }
    errno = EWOULDBLOCK;
    return false;
}

}  // namespace

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstanceLock::Outcome InstanceLock::take(const std::string& lockFile, std::string* error) {
    int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = lockFile + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (!lockSoon(fd)) {
        const int cause = errno;
        close(fd);
        if (cause == EWOULDBLOCK) return Outcome::HeldByAnother;
        if (error) *error = lockFile + ": " + std::strerror(cause);
        return Outcome::Failed;
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return Outcome::Taken;
}

bool InstanceLock::isHeld(const std::string& lockFile) {
    int fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

}  // namespace sv::app
