// Fuzzes what reaches a playlist editor from outside: its state file (after
// the magic), the private drag block and a dropped text/uri-list. The first
// byte picks the reader, the rest is its input. Whatever a reader takes must
// hold its promises (indexes within the lines, line 0 a branch, names short
// and single-line) and survive a round trip; any breach traps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "app/windows/playlist_editor/editor_drag_data.h"
#include "app/windows/playlist_editor/editor_state_file.h"
#include "engine/engine.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void stateFile(std::string_view bytes, int32_t currentLines) {
    auto restored = sv::app::decodeEditorState(bytes, currentLines);
    if (!restored) return;
    const auto& state = restored->state;
    Playlist pl = restored->playlist.get();
    check(state.ownsPlaylist == (pl != nullptr));
    const int32_t lines = pl ? plGetCount(pl) : currentLines;
    if (pl) check(lines >= 1 && (plGetRec(pl, 0)->flags & flBranch));
    check(state.firstSelected >= -1 && state.firstSelected < std::max(lines, 0));
    check(state.topIndex >= 0 && (state.topIndex == 0 || state.topIndex < lines));
    check(state.title.size() < sv::app::kEditorTitleSize);

    const auto again = sv::app::encodeEditorState(state, pl);
    check(again.has_value());
    const auto back = sv::app::decodeEditorState(*again, currentLines);
    check(back.has_value());
    check(back->state.title == state.title && back->state.firstSelected == state.firstSelected &&
          back->state.topIndex == state.topIndex && back->state.left == state.left &&
          back->state.modified == state.modified);
    if (pl) check(plGetCount(back->playlist.get()) == lines);
}

void privateBlock(std::span<const std::byte> block, int32_t token) {
    const auto lineCountOf = [](int32_t editor) {
        return editor >= 1 && editor <= 3 ? editor * 5 : -1;
    };
    const auto record = sv::app::acceptEditorDragBlock(block, token, lineCountOf);
    if (!record) return;
    check(block.size() == sv::controls::kEditorDragRecordSize);
    check(record->listId == token);
    check(record->firstSelected >= 0 && record->firstSelected < lineCountOf(record->editorId));
}

void uriList(std::string_view text) {
    const auto names = sv::app::decodeUriList(text);
    for (const std::string& name : names) {
        check(!name.empty() && name.size() < SV_PL_NAME_SIZE);
        for (const char c : name) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    check(sv::app::decodeUriList(sv::app::encodeUriList(names)) == names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            stateFile(rest, int32_t(data[0] / 3) - 2);  // also a few negative counts
            break;
        case 1:
            privateBlock(std::as_bytes(std::span(rest.data(), rest.size())), 0x1234567);
            break;
        default:
            uriList(rest);
            break;
    }
    return 0;
}
