// File mechanics shared by the ID3v1 and ID3v2 writers: descriptors, reads and
// checked writes at offsets, lifting a read-only mode for the length of a write,
// and replacement files.
//
// Rules kept here:
// - Every write goes through one seam (pwrite by default) and is checked to
//   the last byte; a short write that makes no progress is a failure.
// - A file that is rewritten as a whole is written to a temporary file in the
//   same folder, fsynced, given the old file's mode and renamed over it; until
//   then the old file is untouched, and an uncommitted temporary file is removed.
// - A mode that was lifted is always put back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

std::atomic<WriteFn> writeFn{nullptr};

ssize_t writeSome(int fd, const void* bytes, size_t count, off_t offset) {
    WriteFn write = writeFn.load();
    return write ? write(fd, bytes, count, offset) : ::pwrite(fd, bytes, count, offset);
}

UniqueFd openPath(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void syncFolder(const std::string& folder) {
    UniqueFd fd = openPath(folder, O_RDONLY | O_DIRECTORY);
    if (fd) ::fsync(fd.get());
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

// Non-blocking, so that a FIFO in place of a file cannot hang the caller; it
// changes nothing for regular files.
UniqueFd openForReading(const std::string& path) {
    return openPath(path, O_RDONLY | O_NONBLOCK);
}

UniqueFd openForUpdate(const std::string& path) {
    return openPath(path, O_RDWR | O_NONBLOCK);
}

std::optional<uint64_t> fileSize(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

size_t readAt(int fd, std::span<uint8_t> out, uint64_t offset) {
    size_t done = 0;
    while (done < out.size()) {
        ssize_t got =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool writeAll(int fd, ByteView bytes, uint64_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = writeSome(fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

bool writeZeros(int fd, uint64_t offset, uint64_t count) {
    static const std::array<uint8_t, 4096> zeros{};
    while (count > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        if (!writeAll(fd, ByteView(zeros.data(), chunk), offset)) return false;
        offset += chunk;
        count -= chunk;
    }
    return true;
}

WriteFn setWriteFnForTesting(WriteFn write) {
    return writeFn.exchange(write);
}

WritableWhileOpen::WritableWhileOpen(const std::string& path) : path_(path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (info.st_mode & S_IWUSR) return;
    if (::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0)
        restoreMode_ = info.st_mode & 07777;
}

WritableWhileOpen::~WritableWhileOpen() {
    if (restoreMode_) ::chmod(path_.c_str(), *restoreMode_);
}

ReplacementFile::ReplacementFile(const std::string& target, const struct stat& original)
    : target_(target) {
    // The name is shortened so that the temporary name stays within NAME_MAX.
    const std::string name = nameOf(target);
    std::string pattern =
        folderOf(target) + "/." + name.substr(0, utf8Prefix(name, 200)) + ".svid3-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return;
    fd_ = UniqueFd(fd);
    tempPath_ = pattern;
    // Another owner is kept only when we may give it; the mode always.
    [[maybe_unused]] int ignored = ::fchown(fd, original.st_uid, original.st_gid);
    if (::fchmod(fd, original.st_mode & 07777) != 0) fd_ = UniqueFd();
}

ReplacementFile::~ReplacementFile() {
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

bool ReplacementFile::commit() {
    if (!fd_ || ::fsync(fd_.get()) != 0) return false;
    if (::close(fd_.release()) != 0) return false;
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) return false;
    tempPath_.clear();
    syncFolder(folderOf(target_));
    return true;
}

}  // namespace sv::id3
