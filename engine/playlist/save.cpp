// plSave: writing a playlist under a name, as the binary stream (option 0x1),
// through the plug-ins' file-system hook, or in the text format of the name's
// extension; then the playlist-changed broadcast.
//
// Rules kept here:
// - A file is never truncated in place: the new bytes go to a temporary file
//   in the same folder that is renamed over the old one, so a failed write
//   leaves the old list whole. A failure is reported (9) and not broadcast.
// - The broadcast (BC_Pl_Change, unless the options hold 0x400) carries the
//   name in a zeroed 260-byte block: at most 259 bytes cut on a character
//   boundary and always a terminator, never bytes from past the name's end.
//   The binary stream is saved without a broadcast.
#include <array>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/playlist/internal.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/export.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr int32_t kHookSavePlaylist = 4;

bool writeFile(const std::string& name, std::string_view bytes) {
    std::string error;
    if (writeFileAtomically(name, bytes, &error)) return true;
    debugLine("plSave: " + name + ": " + error);
    return false;
}

int32_t saveBinaryFile(SvPlaylist& pl, const std::string& name) {
    const auto bytes = PlaylistStreamBytes::of(pl);
    return bytes && writeFile(name, bytes->view()) ? kFileDone : kFileNotHandled;
}

struct HookAnswer {
    int32_t result;   // 0 saved, SV_NOT_MINE not a plug-in's name, else failed
    int32_t options;  // as the plug-in left them
};

HookAnswer offerToHook(SvPlaylist& pl, const std::string& name, int32_t options) {
    fsControlRec record{};
    record.name = name.c_str();
    record.operation = kHookSavePlaylist;
    record.playlist = &pl;
    record.options = options;
    const int32_t result = fsControl(&record);
    return {result, record.options};
}

int32_t savePlaylist(SvPlaylist& pl, const std::string& name, int32_t options) {
    if (options & kSaveBinaryStream) return saveBinaryFile(pl, name);
    // A name a plug-in owns is never written as a file, even when the
    // plug-in failed to store it.
    const HookAnswer hook = offerToHook(pl, name, options);
    if (hook.result != SV_NOT_MINE && hook.result != 0) return kFileNotHandled;
    if (hook.result == 0)
        options = hook.options;
    else if (!writeFile(name, playlistText(pl, name, textFormatOf(name))))
        return kFileNotHandled;
    if (!(options & kSaveQuietly)) broadcastPlaylistChange(name);
    return kFileDone;
}

}  // namespace

void broadcastPlaylistChange(std::string_view name) {
    std::array<char, kNameBufferSize> block{};
    copyToBuffer(block.data(), block.size(), name);
    pluginMsg(0, BC_Pl_Change, block.data(), static_cast<int32_t>(block.size()));
}

}  // namespace sv::engine

extern "C" SV_EXPORT int32_t plSave(Playlist pl, const char* name, int32_t options) {
    if (!pl || !name) return sv::engine::kFileNotHandled;
    return sv::boundaryGuard("plSave", sv::engine::kFileNotHandled,
                             [&] { return sv::engine::savePlaylist(*pl, name, options); });
}
