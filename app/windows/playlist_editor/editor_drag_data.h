// What an editor's drags carry, without Qt: the text/uri-list of the dragged
// names and the check of the private block (app/controls/editor_drag_record.h)
// a drop brings. Both are outside input on a drop: any program can offer
// either format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls/editor_drag_record.h"

namespace sv::app {

// The text/uri-list of a drag out: local names as file:// URLs with every
// byte outside the unreserved set and '/' percent-encoded, URLs as they are,
// one a line with CRLF. CD forms and other names that are neither (relative
// or drive forms) are left out: no other program can open them.
std::string encodeUriList(const std::vector<std::string>& names);

// The names a dropped text/uri-list holds: file: URLs as local paths
// (percent escapes decoded; a file URL of another host or a malformed one is
// left out), other URLs as they are. Lines starting with '#' and blank lines
// are skipped; LF and CRLF both end a line. Names of 260 bytes or more are
// refused (no playlist line could hold them).
std::vector<std::string> decodeUriList(std::string_view text);

// The dragged lines a private block names, when they can be trusted: the
// block is a well-formed record, carries this process's `listToken`, names
// an editor `lineCountOf` knows (it answers -1 for an unknown id) and a first
// index within that editor's lines. Nothing otherwise.
std::optional<controls::EditorDragRecord> acceptEditorDragBlock(
    std::span<const std::byte> block, int32_t listToken,
    const std::function<int32_t(int32_t editorId)>& lineCountOf);

}  // namespace sv::app
