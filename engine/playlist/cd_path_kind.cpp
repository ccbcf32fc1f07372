// A stand-in for the CD path decoder (checkCDA) until the audio-CD work
// replaces this file with the real one. It knows only the shapes of the CD
// names, which is all plGetFlags needs:
//   1  CD:\*.m3u                  the list of known discs
//   2  CD:\xxxxxxxx.m3u           a known disc (eight hex digits)
//   3  CD:\xxxxxxxx\trackNN.cda   a track of a known disc
//   4  X:\                        the root of a CD drive of the drive table
//   5  X:\trackNN.cda             a track on such a drive
// and 0 for anything else. A bare "X:" is not decoded here: plGetFlags treats
// it as a drive.
#include <string_view>

#include "engine/playlist/internal.h"
#include "engine/runtime/shell_helpers.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr std::string_view kCdPrefix = "CD:\\";
constexpr size_t kDiscIdDigits = 8;

// "track" + digits + ".cda", any case, as a file name without a folder.
bool isTrackFileName(std::string_view name) {
    constexpr std::string_view kStem = "track";
    constexpr std::string_view kExtension = ".cda";
    if (name.size() <= kStem.size() + kExtension.size()) return false;
    if (!equalsNoCase(name.substr(0, kStem.size()), kStem)) return false;
    if (!equalsNoCase(name.substr(name.size() - kExtension.size()), kExtension)) return false;
    const std::string_view digits =
        name.substr(kStem.size(), name.size() - kStem.size() - kExtension.size());
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

int32_t virtualKind(std::string_view name) {
    if (name == path::virtualCdDiscListPath()) return 1;
    if (!path::virtualCdDiscId(name)) return 0;
    const std::string_view rest = name.substr(kCdPrefix.size() + kDiscIdDigits);
    if (equalsNoCase(rest, ".m3u")) return 2;
    if (rest.size() > 1 && path::isSeparator(rest.front()) && isTrackFileName(rest.substr(1)))
        return 3;
    return 0;
}

int32_t driveKind(std::string_view name) {
    if (name.size() < 3 || !isCDPath(name)) return 0;
    if (name.size() == 3) return 4;
    return isTrackFileName(name.substr(3)) ? 5 : 0;
}

}  // namespace

int32_t cdPathKind(std::string_view name) {
    return path::isVirtualCdPath(name) ? virtualKind(name) : driveKind(name);
}

}  // namespace sv::engine
