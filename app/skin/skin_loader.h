// Which skin files a window loads, and switching the main window's skin.
//
// Secondary windows share HOME/skins/window.skn, sizewin.skn or dialog.skn
// with the bitmap HOME/skins/window.bmp. The main window loads
// HOME/skins/SKIN/main.skn and main.bmp (normal form) and the same two files
// of SKIN/mini (compact form); each file the skin lacks is taken from the
// skin "default" (default/main.* and default/mini/main.*).
//
// Nothing here ends the process or shows a message: failures come back as
// results, and the shell decides ("Skin load failed" at start-up when even
// "default" fails).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/skin/skin_reader.h"

namespace sv::skin {

inline constexpr std::string_view kDefaultSkinName = "default";
inline constexpr std::string_view kWindowSkin = "window.skn";
inline constexpr std::string_view kSizeableWindowSkin = "sizewin.skn";
inline constexpr std::string_view kDialogSkin = "dialog.skn";

// A secondary description by file name. Any failure gives no skin (with the
// reason); the window then paints itself black.
SkinLoadResult loadSecondarySkin(const std::string& home, std::string_view descriptionName);

// The main window's skin `name`, normal or compact form, each file falling
// back to the default skin's. A name that is no skin folder is an error.
SkinLoadResult loadMainSkin(const std::string& home, std::string_view name, bool compact);

struct SkinSwitchResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

// The main window's two skins and the name they were loaded for.
class SkinSet {
  public:
    explicit SkinSet(std::string home) : home_(std::move(home)) {}

    // Start-up: the named skin, else "default"; fails only when both do.
    SkinSwitchResult start(std::string_view name);
    // Both forms of the named skin, or, when either fails, the skins stay as
    // they were and the result says why.
    SkinSwitchResult switchTo(std::string_view name);

    const std::string& home() const { return home_; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<TSkin>& normal() const { return normal_; }
    const std::shared_ptr<TSkin>& compact() const { return compact_; }

  private:
    std::string home_;
    std::string name_;
    std::shared_ptr<TSkin> normal_, compact_;
};

}  // namespace sv::skin
