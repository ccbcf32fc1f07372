// An advisory lock between processes on a lock file beside a file that more
// than one program of ours rewrites whole (config.dat, the registry store).
// A writer holds it from reading the file to renaming the new one into place,
// so two processes never both change the same old content and lose each
// other's update. Readers take no lock: the rename is atomic, they see the
// old file or the new one.
//
// The lock is flock(2) on a descriptor of its own, so it also keeps apart two
// store objects of one process and two threads with their own stores. It is
// advisory: only writers that take it are kept in order.
#pragma once

#include <string>

#include "platform/export.h"
#include "platform/unique_fd.h"

namespace sv {

class SV_EXPORT FileLock {
  public:
    // Waits until the lock on `lockPath` (made when missing) is held. When
    // the lock file cannot be made or locked the object holds nothing, the
    // reason goes to the debug output, and the caller goes on unlocked: its
    // write would fail in that folder anyway, or no other writer can lock
    // either.
    explicit FileLock(const std::string& lockPath);
    ~FileLock() = default;  // closing the descriptor releases the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_.valid(); }

  private:
    UniqueFd fd_;
};

// The lock file of a store file: its path with ".lock" appended.
inline std::string lockPathFor(const std::string& storePath) {
    return storePath + ".lock";
}

}  // namespace sv
