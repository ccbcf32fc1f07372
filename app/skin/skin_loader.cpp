// Skin files by name, with the default skin's files as the fallback of each
// one, and the switch that replaces both main-window skins or neither.
#include "app/skin/skin_loader.h"

#include <filesystem>

#include "app/skin/skin_files.h"
#include "platform/path.h"

namespace sv::skin {

namespace {

// The regular file `relative` in `folder`, found ignoring case.
std::optional<std::string> skinFile(const std::string& folder, const std::string& relative) {
    // The case-blind lookup can also match a folder, and the regular-file test rejects it. The
    // test reads as false when it fails with an error.
    std::optional<std::string> file = findPathNoCase(folder, relative);
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(*file, error)) return std::nullopt;
    return file;
}

std::optional<std::string> withFallback(const std::string& home, const std::string& folder,
                                        const std::string& relative) {
    // The default skin's folder is searched only when the skin's own file is missing. When the
    // skin is "default" itself, the second lookup repeats the first and fails the same way.
    if (std::optional<std::string> file = skinFile(folder, relative)) return file;
    if (std::optional<std::string> fallback = skinFolder(home, kDefaultSkinName))
        return skinFile(*fallback, relative);
    return std::nullopt;
}

}  // namespace

SkinLoadResult loadSecondarySkin(const std::string& home, std::string_view descriptionName) {
    const std::string skins = skinsFolder(home);
    // Both files are looked up before either is reported, and a missing description is named ahead
    // of a missing bitmap. The messages use the name as requested, not as found on disk.
    const std::optional<std::string> description = skinFile(skins, std::string(descriptionName));
    const std::optional<std::string> bitmap = skinFile(skins, "window.bmp");
    if (!description) return {nullptr, path::join(skins, descriptionName) + ": missing"};
    if (!bitmap) return {nullptr, path::join(skins, "window.bmp") + ": missing"};
    // The skins folder is the include root, so secondary descriptions can include only files under
    // it.
    return loadSkin(*description, *bitmap, skins);
}

SkinLoadResult loadMainSkin(const std::string& home, std::string_view name, bool compact) {
    const std::optional<std::string> folder = skinFolder(home, name);
    if (!folder) return {nullptr, "\"" + std::string(name) + "\" is not a skin"};
    // The compact form passes a relative path through "mini/", so the sub-folder is also matched
    // ignoring case.
    const std::string form = compact ? "mini/" : "";
    const std::optional<std::string> description = withFallback(home, *folder, form + "main.skn");
    const std::optional<std::string> bitmap = withFallback(home, *folder, form + "main.bmp");
    if (!description) return {nullptr, *folder + "/" + form + "main.skn: missing"};
    if (!bitmap) return {nullptr, *folder + "/" + form + "main.bmp: missing"};
    return loadSkin(*description, *bitmap, skinsFolder(home));
}

SkinSwitchResult SkinSet::switchTo(std::string_view name) {
    const std::optional<std::string> folder = skinFolder(home_, name);
    // The folder is looked up here as well as inside loadMainSkin, because its on-disk name
    // becomes the stored skin name once both loads succeed.
    if (!folder) return {false, "\"" + std::string(name) + "\" is not a skin"};
    SkinLoadResult normal = loadMainSkin(home_, name, false);
    if (!normal) return {false, normal.error};
    SkinLoadResult compact = loadMainSkin(home_, name, true);
    if (!compact) return {false, compact.error};
    // Neither member changes until both loads have succeed, so a compact form that fails never
    // leaves a new normal skin paired with the old compact one.
    normal_ = std::move(normal.skin);
    compact_ = std::move(compact.skin);
    // The folder's own spelling, so that "Default" is kept as "default".
    name_ = std::string(path::fileName(*folder));
    return {true, {}};
}

SkinSwitchResult SkinSet::start(std::string_view name) {
    SkinSwitchResult chosen = switchTo(name);
    // A failed "default" is not tried twice. When the fallback fails too, both reasons come back,
    // joined by "; ".
    if (chosen || name == kDefaultSkinName) return chosen;
    SkinSwitchResult fallback = switchTo(kDefaultSkinName);
    if (!fallback) fallback.error = chosen.error + "; " + fallback.error;
    return fallback;
}

}  // namespace sv::skin
