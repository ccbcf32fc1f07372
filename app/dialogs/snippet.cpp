/*
 * Computes the text and cursor position that putting a snippet into a field gives.
 */
#include "app/dialogs/snippet.h"

#include <algorithm>

namespace sv::dialogs {

SnippetResult insertSnippet(const QString& text, int cursor, const QString& snippet) {
    const bool insert = snippet.startsWith(QLatin1Char('+'));
    QString piece = insert ? snippet.mid(1) : snippet;
    const qsizetype mark = piece.indexOf(QLatin1Char('~'));
    if (mark >= 0) piece.remove(mark, 1);
    const int offset = int(mark >= 0 ? mark : piece.size());
    if (!insert) return {piece, offset};
    // Text "ab", cursor 1 and snippet "+x~y" give "axyb" with the cursor at 2.
    const int at = std::clamp(cursor, 0, int(text.size()));
    return {text.left(at) + piece + text.mid(at), at + offset};
}

}  // namespace sv::dialogs
