// Where skins live and how their names become files. HOME is the program's
// base directory; skins are the folders of HOME/skins. Names coming from a
// description or a setting are matched the forgiving way skins were made
// for: '\' separates like '/', and a name that does not exist as written
// finds an entry that differs only in letter case ("Default" -> "default").
// No name may leave HOME/skins.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv::skin {

// Descriptions and included files larger than this are refused.
inline constexpr size_t kMaxSkinFileSize = 1 << 20;
// Skin bitmaps larger than this are refused.
inline constexpr size_t kMaxSkinBitmapFileSize = 256 << 20;

// The program's base directory, where "skins" lies.
std::string skinHomeDirectory();

std::string skinsFolder(const std::string& home);  // HOME/skins

// The entry of `folder` named `name`: exactly as written when it exists,
// else the first entry (by byte order) equal to it ignoring case.
std::optional<std::string> findEntryNoCase(const std::string& folder, std::string_view name);

// A relative name resolved component by component with findEntryNoCase;
// '/' and '\' separate, "." and ".." stay as written.
std::optional<std::string> findPathNoCase(const std::string& folder, std::string_view name);

// A skin name is one folder name: not empty, no separator, no NUL, not "."
// nor "..".
bool isSkinName(std::string_view name);

// The folder of a skin: a direct subfolder of HOME/skins, case-insensitively.
std::optional<std::string> skinFolder(const std::string& home, std::string_view name);

// The skins a user can choose: the subfolders of HOME/skins, sorted ignoring
// case.
std::vector<std::string> skinNames(const std::string& home);

// `path` when it names a regular file (after links) inside `root` (after
// resolving links and ".."), else nothing.
std::optional<std::string> containedFile(const std::string& root, const std::string& path);

// The bytes of a regular file of at most maxSize bytes. Opening never
// blocks, so a FIFO or device is refused rather than waited on.
std::optional<std::string> readSkinFile(const std::string& path, std::string* error = nullptr,
                                        size_t maxSize = kMaxSkinFileSize);

}  // namespace sv::skin
