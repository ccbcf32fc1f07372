// Building a TSkin: the bitmap first, then the description. Nothing here
// ends the process or shows anything; every failure comes back as a result
// with the reason, and the caller decides what the user sees.
#pragma once

#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/skin/skin.h"

namespace sv::skin {

struct SkinLoadResult {
    std::shared_ptr<TSkin> skin;
    std::string error;  // why there is no skin
    explicit operator bool() const { return skin != nullptr; }
};

// A skin from description lines (readDescriptionLines) and its bitmap.
// No lines at all is a failure.
SkinLoadResult buildSkin(const std::vector<std::string>& lines, QImage bitmap);

// A skin bitmap (BMP, PNG or any format Qt reads), at most kMaxSkinSize
// pixels each way; nothing and *error when it cannot be read.
std::optional<QImage> loadSkinBitmap(const std::string& path, std::string* error = nullptr);

// Loads the bitmap, then the description; includes stay inside skinsRoot.
SkinLoadResult loadSkin(const std::string& descriptionPath, const std::string& bitmapPath,
                        const std::string& skinsRoot);

}  // namespace sv::skin
