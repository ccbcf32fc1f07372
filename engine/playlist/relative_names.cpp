// How entries are written into playlist files and read back: makeRel and
// decodeRel.
//
// Rules kept here:
// - An entry is stored relative to the playlist's folder when both are native
//   absolute paths that share their first component (on Windows: the drive);
//   otherwise it is stored as it is. Virtual CD forms, drive forms
//   ("C:\Music\a.mp3", read from playlists made on Windows), network forms and
//   URLs keep their text exactly.
// - Reading, '\' separates as '/' does. A relative entry is joined to the
//   playlist's folder and its ".." steps are resolved on the text, never above
//   the root: "../x.mp3" means the folder above the playlist's, whatever links
//   that folder's path holds.
// - Results fit the 260-byte buffers of the interface: at most 259 bytes, cut
//   on a character boundary. A relative form that would not fit falls back to
//   the absolute name, so repeated "../" steps never make a name unreadable.
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/export.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

std::string fitted(std::string_view name) {
    return std::string(cutUtf8(name, kNameMaxBytes));
}

bool isNativeAbsolute(std::string_view name) {
    return name.starts_with('/');
}

bool isDriveForm(std::string_view name) {
    return name.size() >= 2 && name[1] == ':';
}

// Drive and network forms lose their trailing backslashes, as every decoded
// name does; "C:\" becomes the bare drive "C:".
std::string withoutTrailingSeparators(std::string_view name) {
    while (name.size() > 1 && path::isSeparator(name.back())) name.remove_suffix(1);
    return std::string(name);
}

}  // namespace

std::string makeRelative(std::string_view playlistFile, std::string_view entry) {
    if (path::isUrl(entry) || !isNativeAbsolute(entry) || !isNativeAbsolute(playlistFile))
        return fitted(entry);
    const std::string_view folder = path::folderWithoutSeparator(playlistFile);
    if (folder.empty() || !path::shareFirstComponent(folder, entry)) return fitted(entry);
    const std::string relative = path::relativeTo(entry, folder);
    return relative.size() <= kNameMaxBytes ? relative : fitted(entry);
}

std::string decodeRelative(std::string_view playlistFile, std::string_view stored) {
    if (path::isUrl(stored)) return fitted(stored);
    if (isDriveForm(stored) || stored.starts_with("\\\\"))
        return fitted(withoutTrailingSeparators(stored));
    const std::string native = path::fromForeign(stored);
    if (isNativeAbsolute(native)) return fitted(path::normalize(native));
    return fitted(path::resolve(native, path::folder(playlistFile)));
}

}  // namespace sv::engine

// ---- Exported interface --------------------------------------------------------

namespace engine = sv::engine;

// Both write at most 259 bytes and a terminator into a buffer of 260.
extern "C" SV_EXPORT void makeRel(const char* playlistFile, const char* entry, char* buffer) {
    if (!buffer) return;
    sv::boundaryGuard("makeRel", [&] {
        sv::copyToBuffer(
            buffer, engine::kNameBufferSize,
            engine::makeRelative(playlistFile ? playlistFile : "", entry ? entry : ""));
    });
}

extern "C" SV_EXPORT void decodeRel(const char* playlistFile, const char* stored, char* buffer) {
    if (!buffer) return;
    sv::boundaryGuard("decodeRel", [&] {
        sv::copyToBuffer(
            buffer, engine::kNameBufferSize,
            engine::decodeRelative(playlistFile ? playlistFile : "", stored ? stored : ""));
    });
}
