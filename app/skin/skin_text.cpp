/*
 * Shortens texts to a pixel width with a trailing ellipsis, measuring with the given font metrics,
 * and substitutes one value into a skin's display format.
 */
#include "app/skin/skin_text.h"

namespace sv::skin {

QString fitText(const QString& text, int width, const QFontMetrics& metrics) {
    if (width <= 0) return {};
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString ellipsis = QStringLiteral("...");
    QString rest = text;
    while (!rest.isEmpty()) {
        // A surrogate pair is one character: never keep half of it.
        rest.chop(rest.size() >= 2 && rest.back().isLowSurrogate() ? 2 : 1);
        if (metrics.horizontalAdvance(rest + ellipsis) <= width) break;
    }
    return rest + ellipsis;
}

std::string applySkinFormat(std::string_view format, std::string_view value) {
    const size_t at = format.find("%s");
    if (at == std::string_view::npos) return std::string(format);
    // With the format "%s min" and the value "5", the result is "5 min". Text after the first "%s"
    // is copied as is, a second "%s" among it.
    std::string text(format.substr(0, at));
    text.append(value);
    text.append(format.substr(at + 2));
    return text;
}

}  // namespace sv::skin
