// The file a decoder reads, opened once and owned: only regular files, so
// that a named pipe or a device given as a file name never blocks a check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/unique_fd.h"

namespace sv::decoders {

class InputFile {
  public:
    // Nothing when the name is null, cannot be opened, or is not a regular file.
    static std::optional<InputFile> open(const char* fileName);

    int descriptor() const { return fd_.get(); }
    int64_t size() const { return size_; }
    // Reads at an offset without moving the file position; the bytes read.
    size_t readAt(int64_t offset, std::span<std::byte> into) const;

  private:
    InputFile(int fd, int64_t size) : fd_(fd), size_(size) {}

    UniqueFd fd_;
    int64_t size_ = 0;
};

}  // namespace sv::decoders
