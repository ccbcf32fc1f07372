// The description line reader. The include chain holds the real paths of the
// files being expanded, top file first; a file on it is skipped, which ends
// self-inclusion and cycles without any depth being reached.
#include "app/skin/skin_lines.h"

#include <algorithm>
#include <filesystem>

#include "app/skin/skin_files.h"
#include "platform/path.h"

namespace sv::skin {

namespace {

class LineReader {
  public:
    explicit LineReader(std::string skinsRoot) : skinsRoot_(std::move(skinsRoot)) {}

    // The file's real path goes on the chain before its lines are read, so that includes nested
    // below it can recognise it, and it comes off again once its last line is done.
    void expand(const std::string& text, const std::string& path) {
        chain_.push_back(realPath(path));
        std::vector<std::string_view> physical = physicalLines(text);
        for (size_t i = 0; i < physical.size(); ++i) {
            std::string_view line = physical[i];
            // Includes are recognised on trimmed physical lines before any joining. A line that
            // only continues an earlier one is joined as text even when it starts with "INC:". The
            // included file's lines land in place, ahead of the lines that follow.
            if (line.starts_with("INC:")) {
                include(path, line.substr(4));
                continue;
            }
            std::string logical;
            // The backslash is dropped and the piece trimmed before the blank is added: "a \"
            // followed by "b" gives "a b". A backslash on the very last line joins with nothing,
            // and the trailing blank is trimmed away below.
            while (line.ends_with('\\')) {
                logical.append(trimSkinText(line.substr(0, line.size() - 1)));
                if (i + 1 >= physical.size()) {
                    line = {};
                    break;
                }
                logical += ' ';
                line = physical[++i];
            }
            logical.append(line);
            // Blank physical lines become empty logical lines; they hold no '=' and SkinKeys drops
            // them later.
            lines_.emplace_back(trimSkinText(logical));
        }
        chain_.pop_back();
    }

    // Moves the lines out, leaving the reader empty.
    std::vector<std::string> take() { return std::move(lines_); }

  private:
    static std::string realPath(const std::string& path) {
        std::error_code error;
        const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
        // When canonicalisation fails, the path as given stands in the chain, so cycle checks then
        // compare the raw text.
        return error ? path : real.string();
    }

    static std::vector<std::string_view> physicalLines(std::string_view text) {
        std::vector<std::string_view> lines;
        while (!text.empty()) {
            // With no newline left, find gives npos and min clamps it to the end. Stepping past
            // end + 1 skips the '\n', and a final newline adds no empty line because the loop
            // stops on empty text.
            const size_t end = std::min(text.find('\n'), text.size());
            lines.push_back(trimSkinText(text.substr(0, end)));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        return lines;
    }

    void include(const std::string& includingPath, std::string_view name) {
        // The chain holds the including file and its ancestors, so the deepest file that can still
        // be read sits kMaxIncludeDepth (16) levels below the top one.
        if (int(chain_.size()) > kMaxIncludeDepth) return;
        const std::string folder(path::folderWithoutSeparator(includingPath));
        std::optional<std::string> file =
            findPathNoCase(folder.empty() ? std::string(".") : folder, name);
        if (file) file = containedFile(skinsRoot_, *file);
        if (!file) return;
        // The comparison uses real paths, so one file reached through two spellings or a link
        // still counts as already being expanded.
        if (std::find(chain_.begin(), chain_.end(), realPath(*file)) != chain_.end()) return;
        // An unreadable include passes no error pointer, so it simply adds no lines.
        if (std::optional<std::string> text = readSkinFile(*file)) expand(*text, *file);
    }

    std::string skinsRoot_;
    std::vector<std::string> chain_;
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> descriptionLines(const std::string& text, const std::string& path,
                                          const std::string& skinsRoot) {
    LineReader reader(skinsRoot);
    reader.expand(text, path);
    return reader.take();
}

std::optional<std::vector<std::string>> readDescriptionLines(const std::string& path,
                                                             const std::string& skinsRoot,
                                                             std::string* error) {
    std::optional<std::string> text = readSkinFile(path, error);
    if (!text) return std::nullopt;
    return descriptionLines(*text, path, skinsRoot);
}

// A "." line starts the next block only when lines follow it, while "." and
// ".." in a row make an empty block, and a first line ".." makes one too.
DescriptionBlocks splitBlocks(const std::vector<std::string>& lines) {
    DescriptionBlocks blocks;
    size_t i = 0;
    while (i < lines.size()) {
        // Each pass opens its block first, so two separators in a row leave an empty block between
        // them.
        SkinKeys& keys = blocks.controls.emplace_back();
        while (i < lines.size() && lines[i] != "." && lines[i] != "..") keys.addLine(lines[i++]);
        if (i >= lines.size()) return blocks;
        // For the lines a=1, ".", "..", s=2 there are two controls, [a=1] and an empty one, and
        // the skin holds s=2. Lines after the skin keys' closing separator are ignored.
        if (lines[i++] == "..") break;
    }
    while (i < lines.size() && lines[i] != "." && lines[i] != "..") blocks.skin.addLine(lines[i++]);
    return blocks;
}

}  // namespace sv::skin
