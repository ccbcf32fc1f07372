// The picture effect 3 tiles under a menu ("texture"). Only plain Windows
// bitmaps are taken: "BM", one plane, uncompressed, 8 bits with a palette or
// 24 bits per pixel. The bytes are checked by the platform's bitmap reader
// before a pixel is read; anything else (RLE, 16 or 32 bits, a file shorter
// than its rows) gives no texture.
#pragma once

#include <QImage>
#include <QString>
#include <cstddef>
#include <span>

namespace sv::app {

// The texture in a bitmap file's bytes as a Format_ARGB32 picture; a null
// image when the file is not one of the accepted kinds.
QImage textureFromBmp(std::span<const std::byte> file);

// The same for the file at `path`; a null image when it cannot be read.
QImage loadMenuTexture(const QString& path);

}  // namespace sv::app
