// Typed values of a skin description, read from a value's tokens: colours,
// plain and anchored points, rectangles, point lists and fonts. Missing tokens
// read as 0 (an empty colour is black).
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/skin/skin_geometry.h"
#include "app/skin/skin_tokens.h"

namespace sv::skin {

// A colour value as the skin format defines it: red in bits 0-7, green in
// 8-15, blue in 16-23; the top byte is carried but not painted.
using SkinColor = uint32_t;

// A colour token written as 0xRRGGBB: the lowest and the third byte swap,
// the top byte passes through. "#FF8000" is orange.
SkinColor readColor(std::string_view token);
QColor toQColor(SkinColor color);

AnchoredPoint readAnchoredPoint(const SkinTokens& tokens, size_t first);
// Tokens first and first + 1 as a plain point; '!' is ignored.
QPoint readPoint(const SkinTokens& tokens, size_t first);
// Tokens first to first + 3 as left, top, right, bottom; '!' is ignored.
SkinRect readRect(const SkinTokens& tokens, size_t first);
// `count` anchored points from the tokens from `first` on, in pairs.
std::vector<AnchoredPoint> readAnchoredPoints(const SkinTokens& tokens, size_t first, size_t count);
// Four colours from tokens 0 to 3 (a gradient's corners, top-left,
// top-right, bottom-left, bottom-right).
std::array<SkinColor, 4> readCorners(const SkinTokens& tokens);

// A font value: face (token 0), size in points (token 1), style letters
// 'b', 'i', 'u' anywhere in token 2 (lower case only).
struct SkinFont {
    std::string face;
    int32_t height = 0;  // pixels, negative: minus round(size * 96 / 72)
    bool bold = false, italic = false, underline = false;

    QFont toQFont() const;
    bool operator==(const SkinFont&) const = default;
};
SkinFont readFont(const SkinTokens& tokens);

}  // namespace sv::skin
