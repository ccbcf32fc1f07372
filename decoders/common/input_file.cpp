// Opening without blocking: O_NONBLOCK makes open() return at once even for a
// pipe, whose type the check then refuses; regular files ignore the flag.
#include "decoders/common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sv::decoders {

std::optional<InputFile> InputFile::open(const char* fileName) {
    if (!fileName || !*fileName) return std::nullopt;
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    InputFile file(fd, 0);
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    file.size_ = status.st_size;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

size_t InputFile::readAt(int64_t offset, std::span<std::byte> into) const {
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::pread(fd_.get(), into.data() + done, into.size() - done,
                                    off_t(offset + int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

}  // namespace sv::decoders
