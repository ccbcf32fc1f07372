// plLoad: reading a playlist under a name. In order: the binary stream (when
// asked for), the plug-ins' file-system hook, the directory cache of
// removable media, the folder lister, the text reader of the name's format.
//
// Rules kept here:
// - The playlist is cleared first; results: 0 loaded, 4 no such file (text
//   reader), 9 the binary stream could not be read.
// - A successful load is stored in the directory cache unless the options
//   hold 0x800 (a cache hit is not stored again); off removable media the
//   cache does nothing.
// - A text file that cannot be read reads as empty, and so does anything but
//   a regular file (a FIFO named *.m3u must not hold the loading thread) and
//   a file above kTextFileMaxBytes; a debug line says why.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/export.h"
#include "platform/unique_fd.h"

namespace sv::engine {

namespace {

constexpr int32_t kHookLoadPlaylist = 3;

int32_t loadBinaryFile(SvPlaylist& pl, const std::string& name) {
    const sv::UniqueFd file{::open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    return readPlaylistStream(pl, file.get()) ? kFileDone : kFileNotHandled;
}

// The options a plug-in left when it filled the playlist; nothing when no
// plug-in claimed the name.
std::optional<int32_t> offerToHook(SvPlaylist& pl, const std::string& name, int32_t options) {
    fsControlRec record{};
    record.name = name.c_str();
    record.operation = kHookLoadPlaylist;
    record.playlist = &pl;
    record.options = options;
    if (fsControl(&record) != 0) return std::nullopt;
    return record.options;
}

int32_t readTextFile(SvPlaylist& pl, const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return kFileMissing;
    std::string error;
    const auto bytes = readRegularFile(name, kTextFileMaxBytes, &error);
    if (!bytes) {
        debugLine("plLoad: " + error);
        return kFileDone;
    }
    readPlaylistText(pl, name, *bytes, textFormatOf(name), oemDetectionArmed());
    return kFileDone;
}

}  // namespace

int32_t loadPlaylist(SvPlaylist& pl, std::string_view nameView, int32_t options) {
    const std::string name(nameView);
    deleteLines(pl, 0, lineCount(pl));
    if (options & kLoadBinaryStream) return loadBinaryFile(pl, name);

    const auto medium = mediumOf(name);
    int32_t result = kFileDone;
    if (const auto hookOptions = offerToHook(pl, name, options)) {
        options = *hookOptions;
    } else {
        if (medium && lookupDirectoryCache(pl, name, *medium)) return kFileDone;
        result = isFolderName(name) ? listFolder(pl, name, options) : readTextFile(pl, name);
    }
    if (result == kFileDone && !(options & kLoadNoCache) && medium)
        storeInDirectoryCache(pl, name, *medium);
    return result;
}

}  // namespace sv::engine

extern "C" SV_EXPORT int32_t plLoad(Playlist pl, const char* name, int32_t options) {
    if (!pl || !name) return sv::engine::kFileNotHandled;
    return sv::boundaryGuard("plLoad", sv::engine::kFileNotHandled,
                             [&] { return sv::engine::loadPlaylist(*pl, name, options); });
}
