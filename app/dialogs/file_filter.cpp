/*
 * Turns the pipe-separated filter text into QFileDialog name filters, and maps the filter the
 * dialog reports back to a position in that list. The two functions meet only through the list
 * that parseFileFilter returns and fileFilterIndex searches.
 */
#include "app/dialogs/file_filter.h"

namespace sv::dialogs {

namespace {

// Qt reads a name filter's patterns from its final parentheses, split at
// white space: a pattern must hold neither.
bool fitsQtFilter(const QString& pattern) {
    for (const QChar c : pattern)
        if (c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(')')) return false;
    return !pattern.isEmpty();
}

}  // namespace

QStringList parseFileFilter(const QString& filter) {
    QStringList filters;
    const QStringList fields = filter.split(QLatin1Char('|'));
    // Fields come in pairs, name then patterns, and the loop stops unless i + 1 is still in range,
    // so an odd last field (a name with no pattern field) is dropped: "A|*.a|B" gives only "A
    // (*.a)".
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QStringList patterns;
        for (const QString& part : fields[i + 1].split(QLatin1Char(';'))) {
            const QString pattern = part.trimmed();
            if (!fitsQtFilter(pattern)) continue;
            patterns.push_back(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty()) continue;
        const QString name = fields[i].trimmed();
        filters.push_back((name.isEmpty() ? QString() : name + QLatin1Char(' ')) +
                          QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

int fileFilterIndex(const QStringList& filters, const QString& selected) {
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& filter = filters[i];
        // With no '(' this is -1, and left(-1) returns the whole string, so the name is then the
        // whole filter, trimmed.
        const qsizetype patterns = filter.lastIndexOf(QLatin1Char('('));
        const QString name = filter.left(patterns).trimmed();
        if (filter == selected || (!name.isEmpty() && name == selected)) return int(i) + 1;
    }
    return 0;
}

}  // namespace sv::dialogs
