// Skins from their files: the blocks become controls in file order, then the
// skin-level keys are read with their defaults.
#include "app/skin/skin_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <span>

#include "app/skin/skin_files.h"
#include "app/skin/skin_lines.h"
#include "platform/bmp_image.h"

namespace sv::skin {

namespace {

QSize clampedSize(QPoint size, int least) {
    return {std::clamp(size.x(), least, kMaxSkinSize), std::clamp(size.y(), least, kMaxSkinSize)};
}

void readSkinKeys(TSkin& skin, SkinTokenizer& tokenizer) {
    auto point = [&](const char* key) { return readPoint(tokenizer.tokens(skin.value(key)), 0); };
    skin.minSize = clampedSize(point("minsize"), 0);
    skin.defSize = skin.value("defsize").empty()
                       ? clampedSize({skin.bitmap.width(), skin.bitmap.height()}, 1)
                       : clampedSize(point("defsize"), 1);
    skin.hiliteOffset = point("hilite");
    skin.downOffset = point("down");
    skin.hiliteDownOffset =
        skin.value("hilitedown").empty() ? skin.downOffset : point("hilitedown");
}

// Skins are plain bitmaps nearly always: those decode straight into the
// raster engine's own format, a third of the time of the general reader.
std::optional<QImage> decodePlainBitmap(const std::string& bytes) {
    const auto file = std::as_bytes(std::span(bytes));
    const std::optional<BmpLayout> layout = readBmpLayout(file, kMaxSkinSize);
    if (!layout) return std::nullopt;
    QImage image(layout->width, layout->height, QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    decodeBmp(file, *layout, reinterpret_cast<uint32_t*>(image.bits()),
              size_t(image.bytesPerLine()) / sizeof(uint32_t));
    return image;
}

// Any other picture Qt can read (compressed bitmaps, PNG, ...).
std::optional<QImage> decodeOtherImage(const std::string& path, const std::string& bytes,
                                       std::string* error) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.width() > kMaxSkinSize || size.height() > kMaxSkinSize) {
        if (error) *error = path + ": the bitmap is too large";
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        if (error) *error = path + ": " + reader.errorString().toStdString();
        return std::nullopt;
    }
    // Painting copies straight from the bitmap, many times a second: in the
    // raster engine's own formats that is a plain blit, in any other (24-bit
    // BMP comes as RGB888) every copy would convert.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format) image.convertTo(format);
    return image;
}

}  // namespace

SkinLoadResult buildSkin(const std::vector<std::string>& lines, QImage bitmap) {
    if (lines.empty()) return {nullptr, "the skin description is empty"};
    auto skin = std::make_shared<TSkin>();
    skin->bitmap = std::move(bitmap);
    DescriptionBlocks blocks = splitBlocks(lines);
    skin->keys = std::move(blocks.skin);
    SkinTokenizer tokenizer;
    readSkinKeys(*skin, tokenizer);
    const SkinSourceDefaults defaults{skin->bitmap.width(), skin->bitmap.height(),
                                      skin->hiliteOffset, skin->downOffset, skin->hiliteDownOffset};
    skin->controls.reserve(blocks.controls.size());
    for (SkinKeys& keys : blocks.controls)
        skin->controls.push_back(readSkinControl(std::move(keys), defaults, tokenizer));
    const SkinTokens& region = tokenizer.tokens(skin->value("region"));
    skin->region = readAnchoredPoints(region, 0, region.size() / 2);
    return {std::move(skin), {}};
}

std::optional<QImage> loadSkinBitmap(const std::string& path, std::string* error) {
    std::optional<std::string> bytes = readSkinFile(path, error, kMaxSkinBitmapFileSize);
    if (!bytes) return std::nullopt;
    if (std::optional<QImage> plain = decodePlainBitmap(*bytes)) return plain;
    return decodeOtherImage(path, *bytes, error);
}

SkinLoadResult loadSkin(const std::string& descriptionPath, const std::string& bitmapPath,
                        const std::string& skinsRoot) {
    std::string error;
    std::optional<QImage> bitmap = loadSkinBitmap(bitmapPath, &error);
    if (!bitmap) return {nullptr, error};
    std::optional<std::vector<std::string>> lines =
        readDescriptionLines(descriptionPath, skinsRoot, &error);
    if (!lines) return {nullptr, error};
    SkinLoadResult result = buildSkin(*lines, std::move(*bitmap));
    if (!result) result.error = descriptionPath + ": " + result.error;
    return result;
}

}  // namespace sv::skin
