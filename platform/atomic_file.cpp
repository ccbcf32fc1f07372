// Atomic whole-file writes and whole-file reads. The temporary file lives in
// the target's own folder so that the final rename never crosses a file
// system; it is removed on every failure path by its RAII owner.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/debug_output.h"
#include "platform/unique_fd.h"

namespace sv {

namespace {

std::atomic<long long> writeFaultAfter{-1};

// Formats "<what> '<path>': <strerror>" for the errno that is current now.
std::string systemError(std::string_view what, std::string_view path) {
    int code = errno;
    return formatText("%.*s '%.*s': %s", static_cast<int>(what.size()), what.data(),
                      static_cast<int>(path.size()), path.data(), std::strerror(code));
}

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// umask() can only be read by changing it, which races with other threads'
// file creation; the kernel reports it in /proc instead.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return std::strtoul(line.c_str() + 6, nullptr, 8) & 0777;
    }
    return 022;
}

mode_t permissionsFor(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0666 & ~currentUmask();
}

// A link is replaced through: the file it points at gets the new content.
std::string resolveTarget(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return path;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        size_t slash = target.rfind('/');
        std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        std::string folder =
            slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
        path_ = folder + "." + name + ".XXXXXX";
        fd_.reset(mkostemp(path_.data(), O_CLOEXEC));
        if (!fd_) path_.clear();
    }
    ~TemporaryFile() {
        fd_.reset();
        if (!path_.empty()) unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool opened() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }

    // Closes the file and says whether the close succeeded: the last
    // chance to hear of a failed write.
    bool closeFile() { return close(fd_.release()) == 0; }
    // After the rename the name belongs to the target; nothing is left to remove.
    void release() { path_.clear(); }

  private:
    std::string path_;
    UniqueFd fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    long long budget = writeFaultAfter.load();
    size_t written = 0;
    while (written < bytes.size()) {
        size_t chunk = bytes.size() - written;
        if (budget >= 0) {
            if (static_cast<long long>(written) >= budget) {
                errno = EIO;
                return false;
            }
            chunk = std::min<size_t>(chunk, static_cast<size_t>(budget) - written);
        }
        ssize_t result = write(fd, bytes.data() + written, chunk);
        if (result < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(result);
    }
    return true;
}

// The rename is only durable once the folder's entry is on disk. Some file
// systems cannot sync a folder; the file itself is already in place then.
void syncFolder(const std::string& folder) {
    const UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return;
    if (fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS)
        debugLine(systemError("cannot sync folder", folder));
}

}  // namespace

void setAtomicWriteFaultForTest(long long bytesBeforeFailure) {
    writeFaultAfter.store(bytesBeforeFailure < 0 ? -1 : bytesBeforeFailure);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty() || path.back() == '/')
        return fail(error, formatText("cannot write '%s': not a file name", path.c_str()));
    std::string target = resolveTarget(path);

    TemporaryFile temporary(target);
    if (!temporary.opened())
        return fail(error, systemError("cannot create a temporary file for", target));
    if (fchmod(temporary.fd(), permissionsFor(target)) != 0)
        return fail(error, systemError("cannot set permissions for", target));
    if (!writeAll(temporary.fd(), bytes)) return fail(error, systemError("cannot write", target));
    if (fsync(temporary.fd()) != 0) return fail(error, systemError("cannot sync", target));
    if (!temporary.closeFile()) return fail(error, systemError("cannot write", target));
    if (rename(temporary.path().c_str(), target.c_str()) != 0)
        return fail(error, systemError("cannot replace", target));
    temporary.release();
    syncFolder(folderOf(target));
    return true;
}

namespace {

// Reads to the end of the file, or fails with EFBIG past `limit` bytes.
std::optional<std::string> readAll(int fd, const std::string& path, size_t limit,
                                   std::string* error) {
    std::string content;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(std::min(static_cast<size_t>(info.st_size), limit));
    char buffer[65536];
    for (;;) {
        ssize_t result = read(fd, buffer, sizeof buffer);
        if (result == 0) break;
        if (result < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            fail(error, systemError("cannot read", path));
            errno = code;
            return std::nullopt;
        }
        if (static_cast<size_t>(result) > limit - content.size()) {
            errno = EFBIG;
            fail(error, formatText("'%s' is larger than %zu bytes", path.c_str(), limit));
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(result));
    }
    return content;
}

std::optional<std::string> refuse(std::string* error, int code, std::string message) {
    fail(error, std::move(message));
    errno = code;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        int code = errno;
        return refuse(error, code, systemError("cannot open", path));
    }
    return readAll(fd.get(), path, SIZE_MAX, error);
}

std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                           std::string* error) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. The type is
    // checked on the descriptor itself, so a name swapped after a stat cannot
    // slip a device in.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        int code = errno;
        return refuse(error, code, systemError("cannot open", path));
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        int code = errno;
        return refuse(error, code, systemError("cannot read", path));
    }
    if (!S_ISREG(info.st_mode))
        return refuse(error, EINVAL, formatText("'%s' is not a regular file", path.c_str()));
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return refuse(error, EFBIG,
                      formatText("'%s' is larger than %zu bytes", path.c_str(), maxBytes));
    return readAll(fd.get(), path, maxBytes, error);
}

}  // namespace sv
