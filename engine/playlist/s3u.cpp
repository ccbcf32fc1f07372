// S3U, the grouped playlist format: one "level:value" line per playlist line,
// in order. A value starting with '>' is a group line whose title follows;
// any other value is an entry. '#' starts a comment; a line without ':' is
// skipped; a level that is not a decimal number reads as 0.
//
// Every line read keeps its stored level and carries flFixedLevel, so the
// model never expands it: the file holds the whole tree.
#include <charconv>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"

namespace sv::engine {

namespace {

int32_t levelOf(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    int32_t level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    return error == std::errc() && end == text.data() + text.size() ? level : 0;
}

void readS3uLine(SvPlaylist& pl, std::string_view line, std::string_view playlistFile) {
    const size_t colon = line.find(':');
    if (line.starts_with('#') || colon == std::string_view::npos) return;
    const int32_t level = levelOf(line.substr(0, colon));
    const std::string_view value = line.substr(colon + 1);
    if (!value.starts_with('>')) {
        addEntryLine(pl, playlistFile, value, flFixedLevel, level);
        return;
    }
    PlLine group{};
    group.flags = kGroupFlags | flFixedLevel;
    group.level = level;
    insertLine(pl, -1, group, nullptr, std::string(value.substr(1)).c_str(), nullptr);
}

void writeS3uLine(std::string& out, const SvPlaylist& pl, int32_t index, std::string_view rel) {
    out += std::to_string(lineAt(pl, index).level);
    if (nameAt(pl, index).empty()) {
        out += ":>";
        out += descAt(pl, index);
    } else {
        out += ':';
        out += rel;
    }
}

}  // namespace

const TextFormat kS3uFormat{readS3uLine, "", writeS3uLine, false};

}  // namespace sv::engine
