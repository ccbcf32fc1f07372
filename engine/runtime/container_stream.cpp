// The file-descriptor side of the containers' serialised forms: exact reads
// and writes, and reading a block whose size only the stream vouches for.
// See container_stream.h for the rules kept.
#include "engine/runtime/container_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/engine.h"

namespace sv::engine {

namespace {

// The first bite of a block read from a stream; the block doubles from there.
constexpr int64_t kFirstReadBytes = 64 * 1024;

}  // namespace

bool readExactly(int fd, void* bytes, size_t size) {
    auto* next = static_cast<std::byte*>(bytes);
    while (size > 0) {
        const ssize_t got = ::read(fd, next, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        next += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool writeExactly(int fd, const void* bytes, size_t size) {
    const auto* next = static_cast<const std::byte*>(bytes);
    while (size > 0) {
        const ssize_t put = ::write(fd, next, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        next += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool readFields(int fd, std::span<int32_t> fields) {
    return readExactly(fd, fields.data(), fields.size_bytes());
}

bool writeFields(int fd, std::span<const int32_t> fields) {
    return writeExactly(fd, fields.data(), fields.size_bytes());
}

namespace {

// The bytes left after the position of a regular file; nothing for any other
// kind of descriptor, where only reading tells.
std::optional<int64_t> bytesLeftInFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) return std::nullopt;
    return std::max<int64_t>(int64_t{info.st_size} - position, 0);
}

}  // namespace

std::optional<void*> readBlock(int fd, int32_t size, int32_t capacity, const char* tag) {
    if (const auto left = bytesLeftInFile(fd); left && size > 0) {
        if (*left < size) return std::nullopt;
        void* block = mallocex(capacity, tag);
        if (!readExactly(fd, block, size_t(size))) {
            _mfree(block);
            return std::nullopt;
        }
        return block;
    }
    std::byte* staged = nullptr;
    int32_t stagedCapacity = 0;
    int32_t received = 0;
    while (received < size) {
        if (received == stagedCapacity) {
            stagedCapacity = static_cast<int32_t>(
                std::min<int64_t>(size, std::max(kFirstReadBytes, int64_t{stagedCapacity} * 2)));
            staged = static_cast<std::byte*>(mreallocex(staged, stagedCapacity, tag));
        }
        const ssize_t got = ::read(fd, staged + received, size_t(stagedCapacity - received));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            _mfree(staged);
            return std::nullopt;
        }
        received += static_cast<int32_t>(got);
    }
    if (capacity == size) return static_cast<void*>(staged);
    // A fresh block rather than growing the staged one: a large capacity then
    // stays untouched, zero-filled memory until it is used.
    void* block = mallocex(capacity, tag);
    _memcpy(block, staged, size);
    _mfree(staged);
    return block;
}

}  // namespace sv::engine
