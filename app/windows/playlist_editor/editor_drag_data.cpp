#include "app/windows/playlist_editor/editor_drag_data.h"

#include <algorithm>

#include "engine/engine.h"
#include "platform/path.h"

namespace sv::app {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string fileUrlOf(std::string_view localPath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : localPath) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || c == '/') {
            url += ch;
        } else {
            url += '%';
            // The high nibble comes first, then the low one.
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    return url;
}

// Control characters would end the line of a list or a playlist file and
// so turn one name into two.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A URL in the "scheme://" form; the CD forms ("CD:\...") count as URLs for
// the engine but mean nothing outside this program.
bool isSchemeUrl(std::string_view name) {
    return path::isUrl(name) && name.find("://") != std::string_view::npos;
}

bool startsWithFileScheme(std::string_view line) {
    constexpr std::string_view kScheme = "file:";
    return line.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), line.begin(), [](char a, char b) {
               // Only the line's characters are folded to lower case, so "FILE:" and "File:" both
               // match.
               return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
           });
}

}  // namespace

std::string encodeUriList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        // A leading '/' marks an absolute local path.
        if (!name.empty() && name.front() == '/') {
            list += fileUrlOf(name);
        } else if (isSchemeUrl(name) && !hasControlCharacter(name)) {
            list += name;
        } else {
            continue;
        }
        list += "\r\n";
    }
    return list;
}

std::vector<std::string> decodeUriList(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no '\n', npos takes the whole rest as the line and empties the text, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The CR is stripped before the blank check, so a line holding only "\r" counts as blank.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        std::string name;
        if (startsWithFileScheme(line)) {
            auto local = path::fileUrlPath(line);
            if (!local) continue;
            name = std::move(*local);
        } else if (isSchemeUrl(line)) {
            name = line;
        } else {
            continue;  // not a URI: a list of another kind, or damaged
        }
        // This applies to decoded file paths too, where a percent escape could yield a control
        // character.
        if (name.size() >= SV_PL_NAME_SIZE || hasControlCharacter(name)) continue;
        names.push_back(std::move(name));
    }
    return names;
}

std::optional<controls::EditorDragRecord> acceptEditorDragBlock(
    std::span<const std::byte> block, int32_t listToken,
    const std::function<int32_t(int32_t editorId)>& lineCountOf) {
    auto record = controls::decodeEditorDragRecord(block);
    if (!record || record->listId != listToken) return std::nullopt;
    // A missing callback counts as an unknown editor.
    const int32_t lines = lineCountOf ? lineCountOf(record->editorId) : -1;
    if (lines < 0 || record->firstSelected < 0 || record->firstSelected >= lines)
        return std::nullopt;
    return record;
}

}  // namespace sv::app
