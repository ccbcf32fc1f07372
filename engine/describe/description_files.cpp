// Descriptions kept in text files beside the files they describe:
// "descript.ion", "files.bbs", "0index" and "00index", looked at in this order.
//
// Rules kept here:
// - Only regular files are read (a folder or a pipe of that name is passed
//   over); a file that cannot be read is skipped. The first matching line of
//   the first file that has one settles the description.
// - A line is UTF-8 when it is valid UTF-8, else Windows-1252 (the files come
//   from file managers of other systems). It is trimmed, its control
//   characters become spaces, and a leading double quote encloses a name with
//   blanks; otherwise the name ends at the first space. A line without the
//   closing quote or without a space names nothing.
// - Names compare without regard to case (the text module's folding). A name
//   that carries a folder uses '\' or '/' as separator and is taken relative
//   to the folder of the description file.
// - Lines of any length are read; only their first kLineBytes bytes count
//   (far beyond a name and the 255 bytes of a description), so a file
//   without line breaks cannot take the memory.
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr std::array<std::string_view, 4> kDescriptionFiles = {"descript.ion", "files.bbs",
                                                               "0index", "00index"};
constexpr size_t kLineBytes = size_t{1} << 20;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether a name read from a description file in the file's folder names the file.
class NameMatcher {
  public:
    explicit NameMatcher(std::string_view fileName)
        : fileName_(fileName), namePart_(path::fileName(fileName)) {}

    bool matches(std::string_view name) const {
        if (name.find_first_of("/\\") == std::string_view::npos)
            return equalsNoCase(name, namePart_);
        const std::string named = path::resolve(path::fromForeign(name), path::folder(fileName_));
        return equalsNoCase(named, path::normalize(fileName_));
    }

  private:
    std::string_view fileName_;
    std::string_view namePart_;
};

// The description a line gives the file, or nothing when it names another.
std::optional<std::string> descriptionOnLine(std::string_view raw, const NameMatcher& matcher) {
    std::string line(trimmed(legacyToUtf8(raw, "CP1252")));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
    if (line.empty()) return std::nullopt;
    const std::string_view text = line;
    std::string_view name, rest;
    if (text.front() == '"') {
        const size_t close = text.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        name = text.substr(1, close - 1);
        rest = text.substr(close + 1);
    } else {
        const size_t space = text.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        name = text.substr(0, space);
        rest = text.substr(space + 1);
    }
    if (!matcher.matches(trimmed(name))) return std::nullopt;
    return std::string(cutUtf8(trimmed(rest), kDescriptionBytes - 1));
}

// Collects one line's bytes: the first kLineBytes of them, and a line cut
// there loses its last partial character.
class LineBuffer {
  public:
    void append(std::string_view bytes) {
        const size_t room = kLineBytes - line_.size();
        if (bytes.size() > room) cut_ = true;
        line_.append(bytes.substr(0, room));
    }
    std::string_view text() const { return cut_ ? cutUtf8(line_, line_.size()) : line_; }
    bool empty() const { return line_.empty(); }
    void clear() {
        line_.clear();
        cut_ = false;
    }

  private:
    std::string line_;
    bool cut_ = false;
};

// Feeds the lines of a file (LF ends a line) to `onLine` until it settles
// the description.
template <typename OnLine>
std::optional<std::string> scanLines(const std::string& fileName, OnLine&& onLine) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    LineBuffer line;
    bool first = true;
    const auto finishLine = [&]() -> std::optional<std::string> {
        std::string_view text = line.text();
        if (first && text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
        first = false;
        auto found = onLine(text);
        line.clear();
        return found;
    };
    std::array<char, 16384> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        std::string_view data(chunk.data(), static_cast<size_t>(in.gcount()));
        for (size_t lineFeed; (lineFeed = data.find('\n')) != std::string_view::npos;) {
            line.append(data.substr(0, lineFeed));
            if (auto found = finishLine()) return found;
            data.remove_prefix(lineFeed + 1);
        }
        line.append(data);
    }
    if (!line.empty()) return finishLine();
    return std::nullopt;
}

bool isRegularFile(const std::string& fileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error);
}

}  // namespace

std::string descriptionFromFiles(std::string_view fileName) {
    // Drive letters name CD drives and URLs and the virtual CD forms have no
    // folder of real files: only native paths, which begin with '/', have one.
    if (!fileName.starts_with('/') || path::fileName(fileName).empty()) return {};
    const NameMatcher matcher(fileName);
    const std::string_view folder = path::folder(fileName);
    for (std::string_view listName : kDescriptionFiles) {
        const std::string listFile = path::join(folder, listName);
        if (!isRegularFile(listFile)) continue;
        const auto found = scanLines(
            listFile, [&](std::string_view line) { return descriptionOnLine(line, matcher); });
        if (found) return *found;
    }
    return {};
}

}  // namespace sv::engine
