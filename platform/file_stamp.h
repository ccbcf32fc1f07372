// Who wrote a file last, as far as stat can tell: a cached copy of a file is
// read again when its stamp changes. A rename gives a new inode, so a rewrite
// is seen even when size and times stay the same.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>

namespace sv {

struct FileStamp {
    int statError = 0;  // 0, ENOENT for a missing file, or why stat failed
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // nanoseconds
    int64_t changed = 0;   // nanoseconds

    bool operator==(const FileStamp&) const = default;
};

inline FileStamp stampOf(const std::string& path) {
    const auto nanoseconds = [](const timespec& time) {
        return time.tv_sec * 1000000000LL + time.tv_nsec;
    };
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {.statError = errno ? errno : EIO};
    return {.device = info.st_dev,
            .inode = info.st_ino,
            .size = info.st_size,
            .modified = nanoseconds(info.st_mtim),
            .changed = nanoseconds(info.st_ctim)};
}

}  // namespace sv
