// The desktop's icons for a file name (extractAssociatedIcon), for the lists
// that show files. An icon is a memory-manager block tagged "Icon" holding
// its size and the image file the desktop's icon theme gives; its owner gives
// it back with destroyIcon, which, like every free, ignores what is no block.
//
// Rules kept here: the large icon is 32 pixels square and the small one 16,
// the sizes the lists draw; a size no theme has an image for comes back null.
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "platform/desktop_icons.h"
#include "platform/export.h"

struct svIconRec {
    int32_t pixels;
    char fileName[1];  // as long as the name and its terminator
};

namespace sv::engine {

namespace {

constexpr int32_t kLargeIconPixels = 32;
constexpr int32_t kSmallIconPixels = 16;

svIcon makeIcon(const std::string& fileName, int32_t pixels) {
    if (fileName.empty()) return nullptr;
    const auto bytes = static_cast<int32_t>(offsetof(svIconRec, fileName) + fileName.size() + 1);
    auto* icon = static_cast<svIcon>(mallocex(bytes, "Icon"));
    icon->pixels = pixels;
    std::memcpy(icon->fileName, fileName.c_str(), fileName.size() + 1);
    return icon;
}

}  // namespace

}  // namespace sv::engine

using namespace sv::engine;

extern "C" SV_EXPORT void extractAssociatedIcon(const char* name, svIcon* largeIcon,
                                                svIcon* smallIcon) {
    if (largeIcon) *largeIcon = nullptr;
    if (smallIcon) *smallIcon = nullptr;
    if (!name) return;
    sv::boundaryGuard("extractAssociatedIcon", [&] {
        const sv::DesktopIcons& icons = sv::DesktopIcons::forThisUser();
        if (largeIcon)
            *largeIcon = makeIcon(icons.iconFileFor(name, kLargeIconPixels), kLargeIconPixels);
        if (smallIcon)
            *smallIcon = makeIcon(icons.iconFileFor(name, kSmallIconPixels), kSmallIconPixels);
    });
}

extern "C" SV_EXPORT void destroyIcon(svIcon icon) {
    _mfree(icon);
}

extern "C" SV_EXPORT const char* iconFileName(svIcon icon) {
    return icon ? icon->fileName : "";
}

extern "C" SV_EXPORT int32_t iconPixels(svIcon icon) {
    return icon ? icon->pixels : 0;
}
