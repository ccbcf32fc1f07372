// The small name and file-kind helpers the engine exports for playlist work:
// isPlaylist, isPlaylistExt, isS3U, hasExt, isLink, isDir, isURL, isLocalFile.
//
// Rules kept here:
// - Extensions compare without regard to case; an extension is the text from
//   the last '.' after the last separator ('/' or '\').
// - A bare drive "X:" counts as a folder without asking the file system: a
//   drive letter names a CD drive of the drive table, never real files.
// - Booleans cross the boundary as -1 and 0.
#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

int32_t asBool(bool value) {
    return value ? kTrue : 0;
}

std::string_view textOf(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

bool isPlaylistExtensionText(std::string_view extension) {
    static constexpr std::array<std::string_view, 4> kExtensions{".m3u", ".pls", ".aap", ".s3u"};
    for (std::string_view known : kExtensions)
        if (equalsNoCase(extension, known)) return true;
    return false;
}

}  // namespace

bool isFolderName(std::string_view name) {
    if (name.size() == 2 && path::driveLetter(name)) return true;
    if (name.empty() || path::driveLetter(name) || path::isUrl(name)) return false;
    struct stat info {};
    return ::stat(std::string(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;
namespace path = sv::path;

extern "C" SV_EXPORT int32_t isPlaylistExt(const char* extension) {
    return engine::asBool(engine::isPlaylistExtensionText(engine::textOf(extension)));
}

extern "C" SV_EXPORT int32_t isPlaylist(const char* name) {
    return engine::asBool(engine::isPlaylistExtensionText(path::extension(engine::textOf(name))));
}

extern "C" SV_EXPORT int32_t isS3U(const char* name) {
    return engine::asBool(path::hasExtension(engine::textOf(name), ".s3u"));
}

extern "C" SV_EXPORT int32_t hasExt(const char* name, const char* extension) {
    const std::string_view own = path::extension(engine::textOf(name));
    return engine::asBool(sv::equalsNoCase(own, engine::textOf(extension)));
}

extern "C" SV_EXPORT int32_t isLink(const char* name) {
    return engine::asBool(path::hasExtension(engine::textOf(name), ".lnk"));
}

extern "C" SV_EXPORT int32_t isDir(const char* name) {
    return sv::boundaryGuard("isDir", int32_t{0}, [&] {
        return engine::asBool(engine::isFolderName(engine::textOf(name)));
    });
}

extern "C" SV_EXPORT int32_t isURL(const char* name) {
    return engine::asBool(path::isUrl(engine::textOf(name)));
}

extern "C" SV_EXPORT int32_t isLocalFile(const char* name) {
    return engine::asBool(path::isLocalFile(engine::textOf(name)));
}
