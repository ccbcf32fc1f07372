// Desktop icons after the freedesktop.org shared MIME database and icon theme
// rules. The MIME tables are read once; a theme's index is read when the
// theme is first needed. Rules kept: among matching name patterns the highest
// weight wins, then the longest pattern; case matters only for patterns
// flagged "cs"; a theme's inherited themes are searched after all of its own
// folders, "hicolor" after every chosen theme, and a cycle of inheritance
// ends where it meets a theme already searched.
#include "platform/desktop_icons.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/immortal.h"
#include "platform/profile.h"

namespace sv {

namespace {

// Searched by themeChain after the chosen theme and everything it inherits, unless inheritance has
// already reached it.
constexpr const char* kFallbackTheme = "hicolor";
// Tried in this order for each folder and root, so a .png beats an .svg in the same folder.
constexpr const char* kImageExtensions[] = {".png", ".svg", ".xpm"};

// stat follows symbolic links, so a link to a folder counts as a folder here and a link to a file
// as a file in isFile.
bool isFolder(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

bool isFile(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

// Empty parts are dropped: "a::b:" gives {"a", "b"}, so empty entries of a path list or an
// Inherits value are skipped.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// "key:value" lines of a MIME table; the first entry for a key wins, and the
// user's folder comes first.
void readPairs(const std::string& path, std::map<std::string, std::string>& into) {
    // emplace never replaces a key, so the earliest file read wins; the value is everything after
    // the first colon.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const size_t colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        into.emplace(line.substr(0, colon), line.substr(colon + 1));
    }
}

// Trailing slashes are stripped but a lone "/" is kept: "/a/b/" gives "b", while "/" gives an
// empty name.
std::string baseNameOf(const std::string& fileName) {
    std::string name = fileName;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// An empty value counts as unset, so an empty HOME yields "/.local/share" in forThisUser.
std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

struct DesktopIcons::Theme {
    enum class Kind { Fixed, Scalable, Threshold };
    struct Folder {
        std::string path;  // relative to the theme's folder
        Kind kind;
        int size, minSize, maxSize, threshold;

        // Example: a Threshold folder of Size 32 and Threshold 2 matches 30 to 34 pixels; a Fixed
        // one matches only its Size.
        bool matches(int pixels) const {
            switch (kind) {
                case Kind::Fixed:
                    return pixels == size;
                case Kind::Scalable:
                    return minSize <= pixels && pixels <= maxSize;
                case Kind::Threshold:
                    return size - threshold <= pixels && pixels <= size + threshold;
            }
            return false;
        }
        // Used only when no folder matches; Fixed 48 asked for 32 gives 16, and Scalable 16..256
        // asked for 8 gives 8.
        int distance(int pixels) const {
            switch (kind) {
                case Kind::Fixed:
                    return std::abs(size - pixels);
                case Kind::Scalable:
                case Kind::Threshold: {
                    const int low = kind == Kind::Scalable ? minSize : size - threshold;
                    const int high = kind == Kind::Scalable ? maxSize : size + threshold;
                    if (pixels < low) return minSize - pixels;
                    if (pixels > high) return pixels - maxSize;
                    return 0;
                }
            }
            return INT_MAX;
        }
    };

    // One theme may sit in several data folders; all of its roots are searched, but parents and
    // folders come from the first index.theme found.
    std::vector<std::string> roots;  // every "<data>/icons/<name>" that exists
    std::vector<std::string> parents;
    std::vector<Folder> folders;

    // The exact size first, then the closest one.
    std::string lookUp(const std::string& iconName, int pixels) const {
        // Folders come in index.theme order; the first existing file in a matching folder is
        // returned at once, and among the rest a tie in distance keeps the earlier file, because
        // the test is a strict less-than.
        std::string closest;
        int closestDistance = INT_MAX;
        for (const Folder& folder : folders)
            for (const std::string& root : roots)
                for (const char* extension : kImageExtensions) {
                    const std::string file = root + "/" + folder.path + "/" + iconName + extension;
                    if (!isFile(file)) continue;
                    if (folder.matches(pixels)) return file;
                    if (const int distance = folder.distance(pixels); distance < closestDistance) {
                        closestDistance = distance;
                        closest = file;
                    }
                }
        return closest;
    }
};

// Each globs2 line is "weight:type:pattern[:flags]"; a weight that is not a number reads as 0, and
// the pattern counts as case-sensitive only when the flags are exactly "cs". Globs from every data
// folder are appended in folder order, user's first.
DesktopIcons::DesktopIcons(std::vector<std::string> dataFolders, std::string theme)
    : dataFolders_(std::move(dataFolders)), themeName_(std::move(theme)) {
    for (const std::string& folder : dataFolders_) {
        std::ifstream globs(folder + "/mime/globs2");
        for (std::string line; std::getline(globs, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::vector<std::string> fields = split(line, ':');
            if (fields.size() < 3) continue;
            const bool caseSensitive =
                fields.size() > 3 && split(fields[3], ',') == std::vector<std::string>{"cs"};
            globs_.push_back({std::atoi(fields[0].c_str()), fields[1], fields[2], caseSensitive});
        }
        readPairs(folder + "/mime/icons", icons_);
        readPairs(folder + "/mime/generic-icons", genericIcons_);
    }
}

DesktopIcons::~DesktopIcons() = default;

// Built once, on the first call; an absent GTK setting leaves the theme name "default".
DesktopIcons& DesktopIcons::forThisUser() {
    static Immortal<DesktopIcons> icons = [] {
        const std::string home = environmentOr("HOME", "");
        std::vector<std::string> folders{environmentOr("XDG_DATA_HOME", home + "/.local/share")};
        for (const std::string& folder :
             split(environmentOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':'))
            folders.push_back(folder);
        const std::string settings =
            environmentOr("XDG_CONFIG_HOME", home + "/.config") + "/gtk-3.0/settings.ini";
        const std::string theme =
            readProfileString(settings, "Settings", "gtk-icon-theme-name", "default");
        return Immortal<DesktopIcons>(std::move(folders), theme);
    }();
    return *icons;
}

std::string DesktopIcons::typeOf(const std::string& fileName) const {
    if (isFolder(fileName)) return "inode/directory";
    const std::string name = baseNameOf(fileName);
    const Glob* best = nullptr;
    // With equal weight and length the earlier glob stays best, so the user's own database wins.
    // FNM_PERIOD stops a wildcard from matching a leading dot: "*.txt" does not match ".txt".
    for (const Glob& glob : globs_) {
        const int flags = glob.caseSensitive ? 0 : FNM_CASEFOLD;
        if (fnmatch(glob.pattern.c_str(), name.c_str(), flags | FNM_PERIOD) != 0) continue;
        if (!best || glob.weight > best->weight ||
            (glob.weight == best->weight && glob.pattern.size() > best->pattern.size()))
            best = &glob;
    }
    return best ? best->type : "application/octet-stream";
}

// Example: "application/x-foo" with no table entries gives "application-x-foo",
// "application-x-generic", "text-x-generic"; empty and repeated names are skipped, and a type
// without a slash uses the whole type before "-x-generic".
std::vector<std::string> DesktopIcons::iconNamesFor(const std::string& type) const {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    if (auto found = icons_.find(type); found != icons_.end()) add(found->second);
    std::string dashed = type;
    std::replace(dashed.begin(), dashed.end(), '/', '-');
    add(type == "inode/directory" ? "folder" : dashed);
    if (auto found = genericIcons_.find(type); found != genericIcons_.end()) add(found->second);
    add(type.substr(0, type.find('/')) + "-x-generic");
    add("text-x-generic");  // what a file of no known kind shows
    return names;
}

// The cache key is the type and size, not the file name, and an empty result is cached too, so a
// type with no icon is not searched again. The lock is dropped during the search because theme()
// takes the same mutex; if two threads both miss, both search and emplace keeps the first stored
// result.
std::string DesktopIcons::iconFileFor(const std::string& fileName, int pixels) const {
    const std::string type = typeOf(fileName);
    {
        MutexLock lock(cacheMutex_);
        if (auto found = found_.find({type, pixels}); found != found_.end()) return found->second;
    }
    const std::string file = findIcon(type, pixels);
    MutexLock lock(cacheMutex_);
    found_.emplace(std::make_pair(type, pixels), file);
    return file;
}

std::string DesktopIcons::findIcon(const std::string& type, int pixels) const {
    const std::vector<std::string> names = iconNamesFor(type);
    // Themes are the outer loop, so a less specific name in the chosen theme beats a better name
    // found only in hicolor.
    for (const Theme* theme : themeChain())
        for (const std::string& name : names)
            if (std::string file = theme->lookUp(name, pixels); !file.empty()) return file;
    // The pixmaps fallback ignores size and takes the first existing file.
    for (const std::string& name : names)
        for (const std::string& folder : dataFolders_)
            for (const char* extension : kImageExtensions)
                if (std::string file = folder + "/pixmaps/" + name + extension; isFile(file))
                    return file;
    return {};
}

// The chosen theme, the themes it inherits (depth first), then "hicolor".
std::vector<const DesktopIcons::Theme*> DesktopIcons::themeChain() const {
    std::vector<const Theme*> chain;
    std::set<std::string> seen;
    // The name is marked seen before it is looked up, so a missing theme or a cycle is visited
    // once; the lambda receives itself so it can recurse.
    auto visit = [&](auto&& self, const std::string& name) -> void {
        if (!seen.insert(name).second) return;
        const Theme* found = theme(name);
        if (!found) return;
        chain.push_back(found);
        for (const std::string& parent : found->parents) self(self, parent);
    };
    visit(visit, themeName_);
    visit(visit, kFallbackTheme);
    return chain;
}

// The mutex is held while index.theme is read. A name with no folder is cached as null, so later
// calls skip the disk. Each stored Theme stays in place because emplace never replaces it, so the
// pointers that themeChain collects remain valid.
const DesktopIcons::Theme* DesktopIcons::theme(const std::string& name) const {
    MutexLock lock(cacheMutex_);
    if (auto found = themes_.find(name); found != themes_.end()) return found->second.get();
    auto theme = std::make_unique<Theme>();
    std::optional<ProfileFile> index;
    for (const std::string& folder : dataFolders_) {
        const std::string root = folder + "/icons/" + name;
        if (!isFolder(root)) continue;
        theme->roots.push_back(root);
        if (!index && isFile(root + "/index.theme"))
            index = ProfileFile::load(root + "/index.theme");
    }
    if (index) {
        theme->parents = split(index->valueOr("Icon Theme", "Inherits", ""), ',');
        for (const std::string& path :
             split(index->valueOr("Icon Theme", "Directories", ""), ',')) {
            // An absent or unknown Type reads as Threshold. MinSize and MaxSize default to Size
            // and Threshold defaults to 2. Folders with no positive Size, or with a Scale other
            // than 1, are left out.
            const std::string kind = index->valueOr(path, "Type", "Threshold");
            const int size = static_cast<int>(index->integer(path, "Size", 0));
            if (size <= 0 || index->integer(path, "Scale", 1) != 1) continue;
            theme->folders.push_back({path,
                                      kind == "Fixed"      ? Theme::Kind::Fixed
                                      : kind == "Scalable" ? Theme::Kind::Scalable
                                                           : Theme::Kind::Threshold,
                                      size, static_cast<int>(index->integer(path, "MinSize", size)),
                                      static_cast<int>(index->integer(path, "MaxSize", size)),
                                      static_cast<int>(index->integer(path, "Threshold", 2))});
        }
    }
    const Theme* result = theme->roots.empty() ? nullptr : theme.get();
    themes_.emplace(name, result ? std::move(theme) : nullptr);
    return result;
}

}  // namespace sv
