// Links met while listing folders (resolveLink).
//
// Rules kept here:
// - A symbolic link resolves to its target, made absolute against the link's
//   folder and normalised on the text.
// - Windows shortcut files (".lnk") are binary shell records that no
//   well-kept library of the system reads; they are not followed, and a debug
//   line says which one was left out.
// - The exported call writes at most 259 bytes and a terminator; an empty
//   text when there is no target.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/debug_output.h"
#include "platform/export.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

std::optional<std::string> linkTarget(std::string_view name) {
    namespace fs = std::filesystem;
    if (name.empty() || path::driveLetter(name) || path::isUrl(name)) return std::nullopt;
    std::error_code error;
    const fs::path link{std::string(name)};
    if (fs::is_symlink(fs::symlink_status(link, error))) {
        const fs::path target = fs::read_symlink(link, error);
        if (error) return std::nullopt;
        return path::resolve(target.string(), path::folder(name));
    }
    if (path::hasExtension(name, ".lnk"))
        debugLine("resolveLink: Windows shortcut not followed: " + std::string(name));
    return std::nullopt;
}

}  // namespace sv::engine

extern "C" SV_EXPORT void resolveLink(const char* name, char* target) {
    if (!target) return;
    sv::boundaryGuard("resolveLink", [&] {
        const auto resolved = sv::engine::linkTarget(name ? name : "");
        sv::copyToBuffer(target, sv::engine::kNameBufferSize, resolved.value_or(std::string()));
    });
}
