// Rules kept here:
// - A drive letter names a CD drive of the drive table; its disc shows as
//   files only where its device is mounted (a data track), so an audio-only
//   disc offers nothing.
// - autorun.inf and the names it leads to come from the disc: only a regular
//   file of a plain name in the disc's root is read (any letter case, as
//   discs made on Windows spell them), within a size limit; a file that
//   cannot be read counts as missing.
// - Removal deletes branches from the top each time, because a deletion
//   shifts every later line; the current line is followed by a mark, so
//   lines that went before it do not restart the song.
#include "app/core/disc_changes.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/core/sequencer.h"
#include "app/core/sequencer_view.h"
#include "platform/atomic_file.h"
#include "platform/drive_table.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace sv::app {

namespace {

constexpr size_t kAutorunMaxBytes = size_t{1} << 20;
constexpr int32_t kCurrentLineMark = 1;

char upperLetter(char drive) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The mount table escapes blanks, tabs, line feeds and backslashes as "\ooo".
std::string unescapeMountField(std::string_view field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::string canonicalDevice(const std::string& device) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(device, error);
    return error ? device : resolved.string();
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The root's regular file named `name` in any letter case, exact case first.
std::optional<std::string> fileInRoot(const std::string& folder, std::string_view name) {
    if (!isPlainFileName(name)) return std::nullopt;
    const std::string exact = folder + "/" + std::string(name);
    if (isRegularFile(exact)) return exact;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string entryName = entry.path().filename().string();
        if (equalsNoCase(entryName, name) && isRegularFile(entry.path().string()))
            return entry.path().string();
    }
    return std::nullopt;
}

// "AutoOpen": decimal with a sign, or hexadecimal after "0x"; 0 when it is
// missing or no number.
int64_t autoOpenValue(const std::string& folder) {
    const auto autorun = fileInRoot(folder, "autorun.inf");
    if (!autorun) return 0;
    const auto text = readRegularFile(*autorun, kAutorunMaxBytes);
    if (!text) return 0;
    const ProfileFile profile = ProfileFile::parse(*autorun, *text);
    const std::string value = profile.valueOr("Sonvel", "AutoOpen", "");
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X'))
        return std::strtoll(value.c_str() + 2, nullptr, 16);
    return profile.integer("Sonvel", "AutoOpen", 0);
}

bool holdsAutoOpenFile(const std::string& folder) {
    char names[SV_CONFIG_STRING_SIZE];
    configString("cdAutoOpen", names, "playlist.m3u|cd.m3u");
    std::istringstream list{std::string(names)};
    for (std::string name; std::getline(list, name, '|');)
        if (fileInRoot(folder, name)) return true;
    return false;
}

bool isLineOfDrive(std::string_view name, char drive) {
    return name.size() >= 2 && name[1] == ':' &&
           std::toupper(static_cast<unsigned char>(name[0])) == upperLetter(drive);
}

int32_t firstLineOfDrive(Playlist pl, char drive) {
    for (int32_t line = 0, count = plGetCount(pl); line < count; ++line)
        if (isLineOfDrive(plGetName(pl, line), drive)) return line;
    return -1;
}

}  // namespace

std::string mountedDataTrack(char drive) {
    const std::optional<CdDrive> entry = cdDrive(drive);
    if (!entry || entry->device.empty()) return {};
    const std::string device = canonicalDevice(entry->device);
    std::ifstream table("/proc/self/mounts");
    std::string mountPoint;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string source, folder;
        if (!(fields >> source >> folder)) continue;
        source = unescapeMountField(source);
        // The last match is the mount on top.
        if (source == entry->device || canonicalDevice(source) == device)
            mountPoint = unescapeMountField(folder);
    }
    return mountPoint;
}

bool discAsksToOpen(const std::string& folder) {
    if (folder.empty()) return false;
    return autoOpenValue(folder) != 0 || holdsAutoOpenFile(folder);
}

void offerArrivedDisc(Sequencer& sequencer, SequencerView& view, char drive,
                      const DiscFolderFinder& folderOf) {
    if (!discAsksToOpen(folderOf ? folderOf(drive) : std::string())) return;
    const std::string path{upperLetter(drive), ':'};
    const int32_t flags = view.chooseDiscOpenFlags(path);
    if (flags >= 0) sequencer.openPath(path, flags);
}

void dropLinesOfDrive(Sequencer& sequencer, char drive) {
    Playlist pl = sequencer.playlist();
    if (!pl || firstLineOfDrive(pl, drive) < 0) return;
    const int32_t current = sequencer.curFileN();
    if (current >= 0 && current < plGetCount(pl)) plMarkLine(pl, current, kCurrentLineMark);
    for (int32_t line = firstLineOfDrive(pl, drive); line >= 0; line = firstLineOfDrive(pl, drive))
        plDelBranch(pl, line);
    sequencer.refreshPlaylist();
    const int32_t marked = plFindMark(pl, kCurrentLineMark);
    if (marked >= 0 && marked != sequencer.curFileN())
        sequencer.followCurrentLine(marked);
    else if (marked < 0 && current >= 0)
        sequencer.selectFile(0, kForward);
    plDelMarks(pl);
}

}  // namespace sv::app
