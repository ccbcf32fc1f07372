// What the four text formats share: choosing the format by extension, cutting
// a file into trimmed lines, the OEM pass, entry lines, and writing a list.
//
// Rules kept here:
// - A line ends at LF (a CR before it goes with the trimming); each line is
//   trimmed of spaces and control characters at both ends; empty lines are
//   skipped. No line ever aborts a read: what does not fit its format is
//   skipped by the format.
// - Before a line is parsed, text that is not UTF-8 is converted
//   (text_encoding.cpp); a file:// URL names the local path it encodes, other
//   URLs stay as they are.
// - With OEM detection armed, the first OEM line disarms it, switches OEM
//   conversion on, clears the playlist and reads the file again from its first
//   line, so no earlier line stays unconverted.
// - Written lines end with CR LF. A name or title holding a line break would
//   split its line in two and make entries of its pieces: the breaks are
//   written as spaces.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isTrimmed(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
}

// Calls `use` for every trimmed, non-empty line; stops when it returns false.
template <class Use>
bool forEachLine(std::string_view bytes, Use&& use) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view line = trimmedLine(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && !use(line)) return false;
    }
    return true;
}

void appendSingleLine(std::string& out, std::string_view text) {
    for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

std::string_view trimmedLine(std::string_view text) {
    while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<KeyValue> splitKeyValue(std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyValue{trimmedLine(line.substr(0, equals)), trimmedLine(line.substr(equals + 1))};
}

bool keyStartsWith(std::string_view key, std::string_view prefix) {
    if (key.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = key[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

void addEntryLine(SvPlaylist& pl, std::string_view playlistFile, std::string_view stored,
                  int32_t extraFlags, int32_t level) {
    const auto local = path::fileUrlPath(stored);
    const std::string name = decodeRelative(playlistFile, local ? *local : stored);
    PlLine line{};
    line.flags = flagsOfName(name) | flFromList | extraFlags;
    line.level = level;
    insertLine(pl, -1, line, name.c_str(), nullptr, nullptr);
}

const TextFormat& textFormatOf(std::string_view name) {
    // The extension after the last separator of either kind.
    if (path::hasExtension(name, ".pls")) return kPlsFormat;
    if (path::hasExtension(name, ".aap")) return kAapFormat;
    if (path::hasExtension(name, ".s3u")) return kS3uFormat;
    return kM3uFormat;
}

void readPlaylistText(SvPlaylist& pl, std::string_view playlistFile, std::string_view fileBytes,
                      const TextFormat& format, bool oemArmed) {
    std::string storage;
    const std::string_view bytes = playlistFileText(fileBytes, storage);
    // Each line makes at most one entry, whose name is at most the line
    // behind the playlist's folder and a separator, and its terminator (and
    // never more than a name buffer). A bound too small only costs steps.
    const int64_t lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
    const int64_t folderBytes = static_cast<int64_t>(path::folder(playlistFile).size()) + 2;
    const AppendRun run(pl, lines,
                        std::min(static_cast<int64_t>(bytes.size()) + lines * folderBytes,
                                 lines * static_cast<int64_t>(kNameBufferSize)));
    std::optional<std::string> codePage;  // looked up at the first line that needs it
    std::string converted;
    const auto read = [&](std::string_view line, bool oem) {
        if (!isValidUtf8(line)) {
            if (oem) {
                converted = oemLineToUtf8(line);
            } else {
                if (!codePage) codePage = legacyCodePage();
                converted = legacyToUtf8(line, codePage->c_str());
            }
            line = converted;
        }
        format.readLine(pl, line, playlistFile);
    };

    if (oemArmed) {
        const bool plain = forEachLine(bytes, [&](std::string_view line) {
            if (looksLikeOemLine(line)) return false;
            read(line, false);
            return true;
        });
        if (plain) return;
        deleteLines(pl, 0, lineCount(pl));
        forEachLine(bytes, [&](std::string_view line) {
            read(line, true);
            return true;
        });
        return;
    }
    forEachLine(bytes, [&](std::string_view line) {
        read(line, false);
        return true;
    });
}

std::string playlistText(const SvPlaylist& pl, std::string_view playlistFile,
                         const TextFormat& format) {
    std::string out(format.header);
    std::string line;
    const int32_t count = lineCount(pl);
    for (int32_t i = 0; i < count; ++i) {
        line.clear();
        format.writeLine(line, pl, i, makeRelative(playlistFile, nameAt(pl, i)));
        appendSingleLine(out, line);
        out += kLineEnd;
    }
    if (format.countTrailer) {
        out += "NumberOfEntries=" + std::to_string(count);
        out += kLineEnd;
    }
    return out;
}

}  // namespace sv::engine
