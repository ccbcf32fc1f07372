// Byte fixtures and small helpers shared by the tag library's tests: frames and
// tags of every version built byte by byte, fake MPEG audio, captured debug
// lines and a write seam that runs out of disk space.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "id3/id3.h"
#include "id3/internal.h"
#include "tests/support/temp_dir.h"

namespace sv::id3::test {

using sv::test::readFile;
using sv::test::TempDir;
using sv::test::writeFile;

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int value : values) out.push_back(static_cast<char>(value));
    return out;
}

inline std::string bigEndian32(uint32_t value) {
    return bytes({int(value >> 24 & 0xFF), int(value >> 16 & 0xFF), int(value >> 8 & 0xFF),
                  int(value & 0xFF)});
}

inline std::string synchsafe(uint32_t value) {
    return bytes({int(value >> 21 & 0x7F), int(value >> 14 & 0x7F), int(value >> 7 & 0x7F),
                  int(value & 0x7F)});
}

// One ID3v2.3 frame: header (size = what follows it) and content.
inline std::string frame(std::string_view id, std::string_view content, int formatFlags = 0) {
    return std::string(id) + bigEndian32(uint32_t(content.size())) + bytes({0, formatFlags}) +
           std::string(content);
}

// One ID3v2.4 frame: the size is synchsafe.
inline std::string frame24(std::string_view id, std::string_view content, int formatFlags = 0) {
    return std::string(id) + synchsafe(uint32_t(content.size())) + bytes({0, formatFlags}) +
           std::string(content);
}

// One ID3v2.2 frame: three-letter identifier, 24-bit size.
inline std::string frame22(std::string_view id, std::string_view content) {
    const auto size = uint32_t(content.size());
    return std::string(id) +
           bytes({int(size >> 16 & 0xFF), int(size >> 8 & 0xFF), int(size & 0xFF)}) +
           std::string(content);
}

inline std::string tag(std::string_view body, int major = 3, int flags = 0) {
    return "ID3" + bytes({major, 0, flags}) + synchsafe(uint32_t(body.size())) + std::string(body);
}

// MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) that decoders and tag tools
// accept as audio; the bytes after each header are a counting pattern.
inline std::string fakeAudio(size_t frames = 8) {
    std::string audio;
    for (size_t i = 0; i < frames; ++i) {
        std::string block = bytes({0xFF, 0xFB, 0x90, 0x00});
        for (size_t j = 4; j < 417; ++j) block.push_back(static_cast<char>((i * 7 + j) % 251));
        audio += block;
    }
    return audio;
}

inline std::string toString(ByteView view) {
    return {reinterpret_cast<const char*>(view.data()), view.size()};
}

inline ByteView view(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string frameData(const TID3v2Frame* frame) {
    return frame ? toString(frame->bytes()) : std::string();
}

inline std::string stringField(TID3v2Frame* frame, const char* field, int32_t max = 1024) {
    std::string text(size_t(max) + 1, '\0');
    id3v2GetStringField(frame, field, text.data(), max);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

inline mode_t modeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// An owned tag object.
struct Tag {
    Tag() : handle(id3v2Create()) {}
    ~Tag() { id3v2Free(handle); }
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag&) = delete;
    TID3v2* operator->() const { return handle; }
    operator TID3v2*() const { return handle; }
    TID3v2* handle;
};

// Collects the library's debug lines while it lives.
class DebugLines {
  public:
    DebugLines() : previous_(setDebugSinkForTesting(&collect)) { lines().clear(); }
    ~DebugLines() { setDebugSinkForTesting(previous_); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    bool contains(std::string_view part) const {
        for (const auto& line : lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> collected;
        return collected;
    }

  private:
    static void collect(std::string_view line) { lines().emplace_back(line); }
    DebugSink previous_;
};

// Writes go through the seam; after `budget` bytes the disk is full.
class DiskFull {
  public:
    explicit DiskFull(size_t budget) : previous_(setWriteFnForTesting(&write)) {
        remaining() = budget;
    }
    ~DiskFull() { setWriteFnForTesting(previous_); }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

  private:
    static size_t& remaining() {
        static size_t bytes = 0;
        return bytes;
    }
    static ssize_t write(int fd, const void* data, size_t count, off_t offset) {
        if (remaining() == 0) {
            errno = ENOSPC;
            return -1;
        }
        const size_t allowed = std::min(count, remaining());
        const ssize_t written = ::pwrite(fd, data, allowed, offset);
        if (written > 0) remaining() -= size_t(written);
        return written;
    }
    WriteFn previous_;
};

}  // namespace sv::id3::test
