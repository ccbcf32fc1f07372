// Fuzzes plLoadFromHandle with arbitrary streams through a memory file, as a
// "playlist.dat" would arrive. An accepted stream must leave a playlist whose
// four containers are in step, that every text getter can read, and that
// saves and loads back to the same lines; a rejected one leaves the playlist
// empty. Any breach traps, so the fuzzer keeps the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"

namespace {

namespace engine = sv::engine;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

int memoryFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    check(fd >= 0);
    return fd;
}

void load(int fd, const void* bytes, size_t size) {
    check(ftruncate(fd, 0) == 0);
    check(size == 0 || pwrite(fd, bytes, size, 0) == static_cast<ssize_t>(size));
    check(lseek(fd, 0, SEEK_SET) == 0);
}

void touchTexts(Playlist pl) {
    static volatile size_t sink;
    for (int32_t i = 0; i < plGetCount(pl); ++i)
        sink = sink + std::strlen(plGetName(pl, i)) + std::strlen(plGetDesc(pl, i)) +
               std::strlen(plGetInfo(pl, i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int input = memoryFile("playlist_stream");
    static const int scratch = memoryFile("playlist_stream_copy");
    load(input, data, size);

    const engine::PlaylistPtr pl = engine::newPlaylist();
    if (plLoadFromHandle(pl.get(), input) == 0) {
        check(plGetCount(pl.get()) == 0);
        return 0;
    }
    const int32_t count = plGetCount(pl.get());
    check(slCount(pl->names) == count && slCount(pl->descs) == count &&
          slCount(pl->infos) == count);
    touchTexts(pl.get());

    load(scratch, nullptr, 0);
    check(plSaveToHandle(pl.get(), scratch) == 1);
    check(lseek(scratch, 0, SEEK_SET) == 0);
    const engine::PlaylistPtr again = engine::newPlaylist();
    check(plLoadFromHandle(again.get(), scratch) == 1);
    check(plGetCount(again.get()) == count);
    for (int32_t i = 0; i < count; ++i) {
        check(std::memcmp(plGetRec(again.get(), i), plGetRec(pl.get(), i), sizeof(PlLine)) == 0);
        check(std::string_view(plGetName(again.get(), i)) == plGetName(pl.get(), i));
        check(std::string_view(plGetInfo(again.get(), i)) == plGetInfo(pl.get(), i));
    }
    return 0;
}
