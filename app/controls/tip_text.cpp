/*
 * Turns tooltip text into plain-text lines and the rich-text wrapper QToolTip receives.
 * wrapTipLines measures each newline-separated paragraph with QTextLayout in the given font.
 * tipMarkup first cuts the text to kMaxTipLength, then wraps it, escapes each line and joins the
 * lines with <br> inside a paragraph whose style keeps them as they are.
 */
#include "app/controls/tip_text.h"

#include <QTextLayout>

namespace sv::controls {

QStringList wrapTipLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    // Each paragraph gets its own layout, so explicit newlines always start a new line whatever
    // the width.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph);
        QTextOption option;
        // Breaking anywhere lets a word wider than the width be split inside instead of
        // overflowing.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setFont(font);
        layout.beginLayout();
        // createLine returns an invalid line once the paragraph's text is used up, which ends the
        // loop.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Spaces at a break are kept in the line's text range, so trimming drops them from the
            // stored line.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // An empty paragraph, such as the one between two consecutive newlines, also adds an empty
        // entry here.
        if (paragraph.isEmpty()) lines.append(QString());
    }
    return lines;
}

QString tipMarkup(const QString& text, const QFont& font) {
    QString cut = text;
    if (cut.size() > kMaxTipLength) {
        cut.truncate(kMaxTipLength);
        // The cut counts UTF-16 units, so a high surrogate left last would be half of a pair; it
        // is dropped as well.
        if (cut.back().isHighSurrogate()) cut.chop(1);
    }
    if (cut.isEmpty()) return {};
    QStringList lines = wrapTipLines(cut, font);
    // Escaping happens after wrapping, so widths are measured on the visible characters, not on
    // entities such as &amp;.
    for (QString& line : lines) line = line.toHtmlEscaped();
    // white-space:pre keeps QToolTip from collapsing spaces or re-wrapping, so only the <br>
    // breaks count.
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

}  // namespace sv::controls
