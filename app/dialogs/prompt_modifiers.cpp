/*
 * Splits an input prompt into its leading brace modifiers and the label after them, and turns list
 * text into lines.
 */
#include "app/dialogs/prompt_modifiers.h"

namespace sv::dialogs {

QStringList textLines(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = plain.split(QLatin1Char('\n'));
    // Only the one empty entry a final line break leaves is dropped: "a\n\n" gives "a" and "", and
    // an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

InputPrompt parsePrompt(QString prompt) {
    InputPrompt result;
    // The first "}" ends each modifier, so a modifier cannot hold "}".
    while (prompt.startsWith(QLatin1Char('{'))) {
        const qsizetype close = prompt.indexOf(QLatin1Char('}'));
        if (close < 0) break;
        const QString modifier = prompt.mid(1, close - 1);
        prompt.remove(0, close + 1);
        // Braces count too: "{ml}Name" gives 4.
        result.modifiersLength += close + 1;
        const QString lower = modifier.toLower();
        if (lower == QLatin1String("ml")) {
            result.field = InputField::memo;
            break;
        }
        if (lower.startsWith(QLatin1String("list:"))) {
            result.field = InputField::list;
            result.items = textLines(modifier.mid(5));
            break;
        }
        if (lower.startsWith(QLatin1String("elist:"))) {
            result.field = InputField::editableList;
            result.items = textLines(modifier.mid(6));
            break;
        }
        // No break here, so a snippet list can come before a field modifier; a later one replaces
        // an earlier one.
        if (lower.startsWith(QLatin1String("slist:"))) result.snippets = textLines(modifier.mid(6));
    }
    result.label = prompt;
    return result;
}

}  // namespace sv::dialogs
