// Fuzzes the ID3v1 side with outside bytes: finding, reading, rewriting and
// removing the tag at the end of a file, unpacking its fields, the genre
// lookups, and the title format fed with the unpacked fields.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "id3/id3.h"

namespace {

// The input as a file of its own, in memory.
class MemoryFile {
  public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("id3v1", MFD_CLOEXEC)) {
        if (fd_ >= 0 && ::write(fd_, data, size) != static_cast<ssize_t>(size)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

void unpack(const uint8_t* tag) {
    char title[31], artist[31], album[31], year[5], comment[31], out[257], genre[32];
    int32_t track = 0, genreNumber = 0;
    decodeTag(tag, title, artist, album, year, comment, &track, &genreNumber);
    getGenre(genreNumber, genre);
    genreIdx(title);
    formatDesc("@[%a%t][@[%n][%n. ]%a \"%t\"] ![%b][%y]", "/music/a.mp3", title, artist, album,
               year, track, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t tag[128] = {};
    std::memcpy(tag, data, std::min<size_t>(size, sizeof tag));
    unpack(tag);

    MemoryFile file(data, size);
    if (!file.ok()) return 0;
    const std::string path = file.path();
    checkForID3(path.c_str());
    if (readTag(path.c_str(), tag) == 0) unpack(tag);
    if (size % 2) {
        writeTag(path.c_str(), tag);
    } else {
        removeTag(path.c_str());
    }
    return 0;
}
