// Typed skin values. Every reader takes tokens already split, so one
// tokenizer call serves all readers of a value.
#include "app/skin/skin_values.h"

#include <algorithm>
#include <cmath>

namespace sv::skin {

SkinColor readColor(std::string_view token) {
    const uint32_t rgb = uint32_t(parsePlainNumber(token));
    return (rgb & 0xFF00FF00u) | ((rgb & 0xFFu) << 16) | ((rgb >> 16) & 0xFFu);
}

QColor toQColor(SkinColor color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

AnchoredPoint readAnchoredPoint(const SkinTokens& tokens, size_t first) {
    const SkinNumber x = parseSkinNumber(tokenAt(tokens, first));
    const SkinNumber y = parseSkinNumber(tokenAt(tokens, first + 1));
    return {x.value, y.value, x.fromFar, y.fromFar};
}

QPoint readPoint(const SkinTokens& tokens, size_t first) {
    return {parsePlainNumber(tokenAt(tokens, first)), parsePlainNumber(tokenAt(tokens, first + 1))};
}

SkinRect readRect(const SkinTokens& tokens, size_t first) {
    return {parsePlainNumber(tokenAt(tokens, first)), parsePlainNumber(tokenAt(tokens, first + 1)),
            parsePlainNumber(tokenAt(tokens, first + 2)),
            parsePlainNumber(tokenAt(tokens, first + 3))};
}

std::vector<AnchoredPoint> readAnchoredPoints(const SkinTokens& tokens, size_t first,
                                              size_t count) {
    std::vector<AnchoredPoint> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) points.push_back(readAnchoredPoint(tokens, first + 2 * i));
    return points;
}

std::array<SkinColor, 4> readCorners(const SkinTokens& tokens) {
    return {readColor(tokenAt(tokens, 0)), readColor(tokenAt(tokens, 1)),
            readColor(tokenAt(tokens, 2)), readColor(tokenAt(tokens, 3))};
}

SkinFont readFont(const SkinTokens& tokens) {
    SkinFont font;
    font.face = std::string(tokenAt(tokens, 0));
    const double size = parsePlainNumber(tokenAt(tokens, 1));
    // Bounded so that no size turns into an absurd (or overflowing) pixel height.
    font.height = int32_t(std::clamp<long>(-std::lround(size * 96.0 / 72.0), -16384, 16384));
    const std::string_view style = tokenAt(tokens, 2);
    font.bold = style.find('b') != std::string_view::npos;
    font.italic = style.find('i') != std::string_view::npos;
    font.underline = style.find('u') != std::string_view::npos;
    return font;
}

QFont SkinFont::toQFont() const {
    QFont font(QString::fromStdString(face));
    // A negative height is the character height without internal leading,
    // which is what a pixel size means to Qt.
    if (height != 0) font.setPixelSize(std::abs(height));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

}  // namespace sv::skin
