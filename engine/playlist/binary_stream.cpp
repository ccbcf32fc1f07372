// The binary playlist stream, "SVPL0010": the magic, the line array in the
// containers' serialised form (count, item size 28, the records), then the
// names, descs and infos lists in theirs. plSaveToHandle / plLoadFromHandle
// work on a file descriptor at its current position and leave it just after
// the stream.
//
// Rules kept here:
// - Reading trusts nothing after the magic: the item size must be 28, the
//   three lists must hold exactly as many items as the array, and every part
//   must arrive whole, and every text must end within its item (an item
//   without its zero would be read into whatever the storage holds next).
//   The parts are read into containers of their own and
//   replace the playlist's only when all of them are good; a damaged stream
//   leaves the playlist empty, a wrong magic leaves it as it was.
// - Every write error is reported (result 0 and a debug line), never taken
//   for success.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/container_core.h"
#include "engine/runtime/container_stream.h"
#include "platform/debug_output.h"
#include "platform/export.h"
#include "platform/unique_fd.h"

namespace sv::engine {

namespace {

constexpr std::array<char, 8> kStreamMagic{'S', 'V', 'P', 'L', '0', '0', '1', '0'};

struct ArrayDeleter {
    void operator()(SvArray* array) const { aFree(array); }
};
struct ListDeleter {
    void operator()(SvStrList* list) const { slFree(list); }
};
using ArrayPtr = std::unique_ptr<SvArray, ArrayDeleter>;
using ListPtr = std::unique_ptr<SvStrList, ListDeleter>;

// Every item is nil or holds its terminating zero.
bool holdsOnlyTexts(SvStrList* list) {
    for (int32_t i = 0; i < slCount(list); ++i) {
        int32_t length = 0;
        const void* body = slGetBuf(list, i, &length);
        if (body && std::memchr(body, 0, static_cast<size_t>(length)) == nullptr) return false;
    }
    return true;
}

// The four containers of a stream, read apart from the playlist.
struct StreamParts {
    ArrayPtr lines{aAlloc(sizeof(PlLine))};
    ListPtr names{slAlloc()};
    ListPtr descs{slAlloc()};
    ListPtr infos{slAlloc()};

    bool read(int fd) {
        if (aRead(lines.get(), fd) != 0 || lines->itemSize != int32_t{sizeof(PlLine)}) return false;
        const int32_t count = aCount(lines.get());
        for (SvStrList* list : {names.get(), descs.get(), infos.get()})
            if (slRead(list, fd) != 0 || slCount(list) != count || !holdsOnlyTexts(list))
                return false;
        return true;
    }

    void swapInto(SvPlaylist& pl) {
        SvArray* array = pl.lines;
        pl.lines = lines.release();
        lines.reset(array);
        for (auto [slot, part] : {std::pair{&pl.names, &names}, std::pair{&pl.descs, &descs},
                                  std::pair{&pl.infos, &infos}}) {
            SvStrList* list = *slot;
            *slot = part->release();
            part->reset(list);
        }
    }
};

}  // namespace

bool writePlaylistStream(SvPlaylist& pl, int fd) {
    if (fd < 0) return false;
    const bool written = writeExactly(fd, kStreamMagic.data(), kStreamMagic.size()) &&
                         aWrite(pl.lines, fd) == 0 && slWrite(pl.names, fd) == 0 &&
                         slWrite(pl.descs, fd) == 0 && slWrite(pl.infos, fd) == 0;
    if (!written) debugLine("plSaveToHandle: the playlist stream could not be written");
    return written;
}

bool readPlaylistStream(SvPlaylist& pl, int fd) {
    if (fd < 0) return false;
    std::array<char, 8> magic{};
    if (!readExactly(fd, magic.data(), magic.size()) || magic != kStreamMagic) return false;
    StreamParts parts;
    if (!parts.read(fd)) {
        deleteLines(pl, 0, lineCount(pl));
        return false;
    }
    parts.swapInto(pl);
    return true;
}

std::optional<PlaylistStreamBytes> PlaylistStreamBytes::of(SvPlaylist& pl) {
    const sv::UniqueFd memory{::memfd_create("playlist-stream", MFD_CLOEXEC)};
    if (!memory || !writePlaylistStream(pl, memory.get())) return std::nullopt;
    const off_t size = ::lseek(memory.get(), 0, SEEK_CUR);
    if (size <= 0) return std::nullopt;
    // The mapping keeps the in-memory file alive after its descriptor closes.
    void* mapped =
        ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, memory.get(), 0);
    if (mapped == MAP_FAILED) return std::nullopt;
    return PlaylistStreamBytes(static_cast<const char*>(mapped), static_cast<size_t>(size));
}

PlaylistStreamBytes::PlaylistStreamBytes(PlaylistStreamBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PlaylistStreamBytes::~PlaylistStreamBytes() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

extern "C" SV_EXPORT int32_t plSaveToHandle(Playlist pl, int fd) {
    if (!pl) return 0;
    return sv::boundaryGuard("plSaveToHandle", int32_t{0},
                             [&] { return int32_t{engine::writePlaylistStream(*pl, fd)}; });
}

extern "C" SV_EXPORT int32_t plLoadFromHandle(Playlist pl, int fd) {
    if (!pl) return 0;
    return sv::boundaryGuard("plLoadFromHandle", int32_t{0},
                             [&] { return int32_t{engine::readPlaylistStream(*pl, fd)}; });
}
