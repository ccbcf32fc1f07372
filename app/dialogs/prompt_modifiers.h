// An input prompt's leading modifiers. While the prompt starts with "{" and
// holds a "}", the text between them is taken off and read, in any case:
// "ml" asks for a memo, "list:" + lines for a drop-down list of those lines,
// "elist:" + lines for an editable one (each of these ends the modifiers),
// "slist:" + lines gives the field a snippet list and reading goes on.
// Anything else in braces is dropped. A "{" without a "}" is plain text.
#pragma once

#include <QString>
#include <QStringList>

namespace sv::dialogs {

enum class InputField { edit, memo, list, editableList };

struct InputPrompt {
    QString label;
    InputField field = InputField::edit;
    QStringList items;              // the list's lines
    QStringList snippets;           // the snippet menu's lines (menu text)
    qsizetype modifiersLength = 0;  // how much of the prompt the modifiers took
};

InputPrompt parsePrompt(QString prompt);

// Text taken as lines, as a list control takes it: split at LF or CR LF,
// without an empty line after a final line break.
QStringList textLines(const QString& text);

}  // namespace sv::dialogs
