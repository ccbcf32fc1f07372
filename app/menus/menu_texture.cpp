#include "app/menus/menu_texture.h"

#include <QFile>

#include "platform/bmp_image.h"

namespace sv::app {

namespace {

// A texture is tiled; nothing larger than this on a side is worth its memory.
constexpr int kMaxTextureSide = 4096;
constexpr qint64 kMaxFileBytes = 3LL * kMaxTextureSide * kMaxTextureSide + 4096;

}  // namespace

QImage textureFromBmp(std::span<const std::byte> file) {
    const auto layout = readBmpLayout(file, kMaxTextureSide);
    if (!layout || (layout->bitsPerPixel != 8 && layout->bitsPerPixel != 24)) return {};
    QImage picture(layout->width, layout->height, QImage::Format_ARGB32);
    if (picture.isNull()) return {};
    // QImage rows are 4-byte aligned, so a row is a whole number of words.
    decodeBmp(file, *layout, reinterpret_cast<uint32_t*>(picture.bits()),
              size_t(picture.bytesPerLine()) / sizeof(uint32_t));
    return picture;
}

QImage loadMenuTexture(const QString& path) {
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return {};
    const QByteArray bytes = file.readAll();
    return textureFromBmp(std::as_bytes(std::span(bytes.constData(), size_t(bytes.size()))));
}

}  // namespace sv::app
