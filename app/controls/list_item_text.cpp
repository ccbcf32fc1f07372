/*
 * Helpers for item text: removing a leading track number from a caption, and shortening text from
 * its start to fit a width.
 */
#include "app/controls/list_item_text.h"

namespace sv::controls {

QString withoutTrackNumber(const QString& caption) {
    qsizetype i = 0;
    const qsizetype n = caption.size();
    const auto skip = [&](auto&& belongs) {
        while (i < n && belongs(caption[i])) ++i;
    };
    skip([](QChar c) { return c >= u'0' && c <= u'9'; });
    // Example: "12 - Song" loses the digits, the spaces and the dash, giving "Song"; a caption
    // with no leading digit is returned as is.
    if (i == 0) return caption;
    skip([](QChar c) { return c == u' '; });
    skip([](QChar c) { return c == u')' || c == u'-' || c == u'.'; });
    skip([](QChar c) { return c == u' '; });
    // A caption made only of a number and separators, such as "2001", is kept whole.
    if (i == n) return caption;
    return caption.mid(i);
}

QString elideFromStart(const QString& text, const QFontMetrics& metrics, int width) {
    if (width <= 0) return {};
    if (metrics.horizontalAdvance(text) <= width) return text;
    static const QString dots = QStringLiteral("...");
    const auto fitsFrom = [&](qsizetype start) {
        return metrics.horizontalAdvance(dots + text.mid(start)) <= width;
    };
    // The width shrinks as the start moves right, so the first start that
    // fits is found by bisection; "..." alone is the last resort.
    qsizetype low = 1, high = text.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (fitsFrom(middle))
            high = middle;
        else
            low = middle + 1;
    }
    qsizetype start = low;
    // Moves past a low surrogate so a surrogate pair is never split.
    if (start < text.size() && text[start].isLowSurrogate()) ++start;
    QString shown = dots + text.mid(start);
    // When even "..." is too wide the result is empty.
    if (metrics.horizontalAdvance(shown) > width) return {};
    return shown;
}

}  // namespace sv::controls
