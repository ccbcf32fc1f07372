// The lock file is opened read-only: flock needs no write access, so a lock
// file made by another of the user's programs with narrower permissions still
// locks. It is never removed; removing it while another process waits on the
// old inode would let a third lock a new file and run beside it.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "platform/debug_output.h"

namespace sv {

FileLock::FileLock(const std::string& lockPath) {
    UniqueFd fd(open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) {
        debugLinef("lock: cannot open '%s': %s", lockPath.c_str(), std::strerror(errno));
        return;
    }
    int result;
    do {
        result = flock(fd.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        debugLinef("lock: cannot lock '%s': %s", lockPath.c_str(), std::strerror(errno));
        return;
    }
    fd_ = std::move(fd);
}

}  // namespace sv
