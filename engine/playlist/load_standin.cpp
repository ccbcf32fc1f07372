// A small stand-in for plLoad, used by plAddFile's expansion until the
// playlist-files work replaces this file with the real plLoad (dispatch,
// removable-media cache, autorun playlists, PLS and AAP, OEM text). It does
// only what the model needs to expand branches and to be tested:
// - a folder lists its visible entries: subfolders (links followed) and files
//   whose lower-cased extension is a supported extension, sorted as folder
//   listings are (file name key, plain items first, then folders, then
//   playlists);
// - an M3U file gives one entry per line that is not empty and not a '#'
//   comment, resolved against the playlist's folder (backslashes accepted);
// - an S3U file gives its "level:entry" and "level:>group" lines with their
//   stored levels, marked flFixedLevel so that they are never expanded.
// Results: 0 loaded, 4 no such file, 9 nothing here can read it.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "engine/plugins/registry.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr int32_t kLoaded = 0;
constexpr int32_t kNoSuchFile = 4;
constexpr int32_t kUnreadable = 9;

namespace fs = std::filesystem;

bool isSupportedFile(std::string_view name, const std::vector<std::string>& supported) {
    const std::string extension = lowerCase(path::extension(name));
    if (extension.empty()) return false;
    for (const std::string& known : supported)
        if (known == extension) return true;
    return false;
}

void addNamedLine(Playlist pl, const std::string& name, int32_t extraFlags) {
    PlLine line{};
    line.flags = flagsOfName(name) | extraFlags;
    plAddLine(pl, &line, name.c_str(), nullptr, nullptr);
}

int32_t listFolder(Playlist pl, std::string_view folder) {
    const std::vector<std::string> supported = supportedExtensions();
    std::error_code error;
    fs::directory_iterator entries(fs::path(std::string(folder)), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string entryName = entries->path().filename().string();
        if (entryName.starts_with('.')) continue;  // hidden
        const std::string full = path::join(folder, entryName);
        std::error_code ignored;
        if (!entries->is_directory(ignored) && !isSupportedFile(full, supported)) continue;
        addNamedLine(pl, full, 0);
    }
    plSort(pl, kSortPlainFirst | kKeyFileName, -1, -1);
    return kLoaded;
}

std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string entryName(std::string_view stored, std::string_view playlist) {
    return path::resolve(path::fromForeign(stored), path::folder(playlist));
}

void addM3uLine(Playlist pl, std::string_view text, std::string_view playlist) {
    if (text.starts_with('#')) return;
    addNamedLine(pl, entryName(text, playlist), flFromList);
}

int32_t levelOf(std::string_view text) {
    int32_t level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    return error == std::errc() && end == text.data() + text.size() ? level : 0;
}

void addS3uLine(Playlist pl, std::string_view text, std::string_view playlist) {
    const size_t colon = text.find(':');
    if (text.starts_with('#') || colon == std::string_view::npos) return;
    const std::string_view value = text.substr(colon + 1);
    PlLine line{};
    line.level = levelOf(text.substr(0, colon));
    if (value.starts_with('>')) {
        line.flags = kGroupFlags | flFixedLevel;
        plAddLine(pl, &line, nullptr, std::string(value.substr(1)).c_str(), nullptr);
        return;
    }
    const std::string name = entryName(value, playlist);
    line.flags = flagsOfName(name) | flFromList | flFixedLevel;
    plAddLine(pl, &line, name.c_str(), nullptr, nullptr);
}

int32_t readPlaylist(Playlist pl, std::string_view name, bool grouped) {
    std::ifstream in{std::string(name), std::ios::binary};
    if (!in) return kNoSuchFile;
    for (std::string text; std::getline(in, text);) {
        const std::string_view line = trimmed(text);
        if (line.empty()) continue;
        grouped ? addS3uLine(pl, line, name) : addM3uLine(pl, line, name);
    }
    return kLoaded;
}

}  // namespace

int32_t loadIntoPlaylist(Playlist pl, std::string_view name, int32_t /*options*/) {
    plClear(pl);
    if (path::isUrl(name) || path::driveLetter(name)) return kUnreadable;  // CD forms, streams
    std::error_code error;
    const fs::path native{std::string(name)};
    if (fs::is_directory(native, error)) return listFolder(pl, name);
    if (!fs::exists(native, error)) return kNoSuchFile;
    if (path::hasExtension(name, ".m3u")) return readPlaylist(pl, name, false);
    if (path::hasExtension(name, ".s3u")) return readPlaylist(pl, name, true);
    return kUnreadable;
}

}  // namespace sv::engine
