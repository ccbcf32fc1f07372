// Reading and writing the containers' serialised forms on a POSIX file
// descriptor, at its current position.
//
// Rules kept here:
// - Short reads and writes are continued and EINTR is retried; an end of
//   input before the promised bytes is a failure, never a partial success.
// - Nothing is allocated on the word of a stream alone: a block grows with
//   the bytes that actually arrive, so a header that promises more than the
//   stream holds costs at most twice what it holds. A regular file says how
//   many bytes remain, so a block it holds whole is read in one piece.
// - Every block a stream may ask for is capped at kMaxStreamBlockBytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace sv::engine {

// Integers and index blocks are written as they lie in memory.
static_assert(std::endian::native == std::endian::little,
              "the serialised containers are little-endian");

inline constexpr int32_t kMaxStreamBlockBytes = 256 << 20;

bool readExactly(int fd, void* bytes, size_t size);
bool writeExactly(int fd, const void* bytes, size_t size);

bool readFields(int fd, std::span<int32_t> fields);
bool writeFields(int fd, std::span<const int32_t> fields);

// `size` bytes from the stream in a block of `capacity` bytes (capacity ≥
// size, both checked by the caller) from the memory manager under `tag`; null
// when capacity is 0. Nothing when the stream ends early: then nothing stays
// allocated.
std::optional<void*> readBlock(int fd, int32_t size, int32_t capacity, const char* tag);

}  // namespace sv::engine
