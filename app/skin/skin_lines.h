// Reading a skin description into logical lines and blocks.
//
// Physical lines are trimmed. "INC:name" inserts another description, the
// name taken relative to the including file's folder. A line ending in '\'
// continues on the next one; the pieces join with one blank. Then "." ends a
// control block and ".." ends the control list; the lines after ".." up to
// the next "." or ".." are the skin-level keys.
//
// Includes are confined: only regular files under the skins root (after
// links and ".."), at most kMaxSkinFileSize each, none already being
// expanded, at most kMaxIncludeDepth deep. An include that fails any of this
// contributes nothing and is not an error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/skin/skin_keys.h"

namespace sv::skin {

inline constexpr int kMaxIncludeDepth = 16;

// The logical lines of the description at `path`, includes expanded; nothing
// (and *error) when the file itself cannot be read.
std::optional<std::vector<std::string>> readDescriptionLines(const std::string& path,
                                                             const std::string& skinsRoot,
                                                             std::string* error = nullptr);

// The logical lines of description text, as if read from a file at `path`.
std::vector<std::string> descriptionLines(const std::string& text, const std::string& path,
                                          const std::string& skinsRoot);

struct DescriptionBlocks {
    std::vector<SkinKeys> controls;  // one per block, empty blocks among them
    SkinKeys skin;                   // the skin-level keys
};

DescriptionBlocks splitBlocks(const std::vector<std::string>& lines);

}  // namespace sv::skin
