// The desktop's icon for a file: the shared MIME database's name patterns
// give the file's type, the icon themes (inherited themes, then "hicolor",
// then the unthemed pixmaps) give an image file for the type's icon names.
// Nothing is read through the file itself; a name that is a folder gets the
// folder icon.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/export.h"
#include "platform/mutex.h"

namespace sv {

class SV_EXPORT DesktopIcons {
  public:
    // `dataFolders`: the XDG data folders, the user's first; `theme`: the
    // icon theme looked in first.
    DesktopIcons(std::vector<std::string> dataFolders, std::string theme);
    ~DesktopIcons();
    DesktopIcons(const DesktopIcons&) = delete;
    DesktopIcons& operator=(const DesktopIcons&) = delete;

    // The instance for this user's environment ($XDG_DATA_HOME,
    // $XDG_DATA_DIRS, the GTK icon theme setting), made on first use.
    static DesktopIcons& forThisUser();

    // The MIME type of a file name; "inode/directory" for a folder and
    // "application/octet-stream" when no pattern matches.
    std::string typeOf(const std::string& fileName) const;
    // The icon names for a type, best first.
    std::vector<std::string> iconNamesFor(const std::string& type) const;
    // The image file of the best icon for the file at `pixels` square; empty
    // when no theme has one. What a type gives at a size is remembered.
    std::string iconFileFor(const std::string& fileName, int pixels) const;

  private:
    struct Glob {
        int weight;
        std::string type;
        std::string pattern;
        bool caseSensitive;
    };
    struct Theme;

    std::string findIcon(const std::string& type, int pixels) const;
    const Theme* theme(const std::string& name) const;
    std::vector<const Theme*> themeChain() const;

    std::vector<std::string> dataFolders_;
    std::string themeName_;
    std::vector<Glob> globs_;
    std::map<std::string, std::string> icons_;         // type → icon name
    std::map<std::string, std::string> genericIcons_;  // type → generic icon name
    mutable Mutex cacheMutex_;
    // Read on first use; a theme once read stays where it is.
    mutable std::map<std::string, std::unique_ptr<Theme>> themes_ GUARDED_BY(cacheMutex_);
    // What a type gave at a size: a list shows many files of few kinds.
    mutable std::map<std::pair<std::string, int>, std::string> found_ GUARDED_BY(cacheMutex_);
};

}  // namespace sv
