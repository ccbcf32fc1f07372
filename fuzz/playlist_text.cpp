// Fuzzes the four text playlist readers on arbitrary bytes, with and without
// OEM detection, then writes what they read and reads that again. The first
// byte picks the format and the OEM pass; the rest is the file. Every line
// read must keep the containers in step and hold a name of at most 259 bytes,
// valid UTF-8 whenever the file was; any breach traps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/text.h"

namespace {

namespace engine = sv::engine;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::string_view kPlaylistFiles[] = {
    "/nonexistent-fuzz/lists/list.m3u", "/nonexistent-fuzz/lists/list.pls",
    "/nonexistent-fuzz/lists/list.aap", "/nonexistent-fuzz/lists/list.s3u"};

void checkLines(SvPlaylist& pl, bool validText) {
    const int32_t count = aCount(pl.lines);
    check(slCount(pl.names) == count && slCount(pl.descs) == count && slCount(pl.infos) == count);
    for (int32_t i = 0; i < count; ++i) {
        const std::string_view name = plGetName(&pl, i);
        check(name.size() <= engine::kNameMaxBytes);
        if (validText) check(sv::isValidUtf8(name));
        (void)plGetDesc(&pl, i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view playlistFile = kPlaylistFiles[data[0] % 4];
    const bool oemArmed = (data[0] & 0x4) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const engine::TextFormat& format = engine::textFormatOf(playlistFile);

    const engine::PlaylistPtr pl = engine::newPlaylist();
    engine::readPlaylistText(*pl, playlistFile, bytes, format, oemArmed);
    checkLines(*pl, sv::isValidUtf8(bytes) && !oemArmed);

    const std::string written = engine::playlistText(*pl, playlistFile, format);
    const engine::PlaylistPtr again = engine::newPlaylist();
    engine::readPlaylistText(*again, playlistFile, written, format, false);
    checkLines(*again, sv::isValidUtf8(written));
    return 0;
}
