// Putting a snippet into a field. A snippet starting with '+' is inserted
// at the cursor without its '+'; any other replaces the whole text. A '~' in
// it marks where the cursor goes and is taken out; without one the cursor
// goes after the inserted text (to the end for a replacement).
#pragma once

#include <QString>

namespace sv::dialogs {

struct SnippetResult {
    QString text;
    int cursor = 0;
};

// `cursor` is where the field's selection ends (clamped to the text).
SnippetResult insertSnippet(const QString& text, int cursor, const QString& snippet);

}  // namespace sv::dialogs
