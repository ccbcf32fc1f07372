// The filter text of the file dialogs, "Name|*.a;*.b|Name|*.*", as name
// filters of QFileDialog ("Name (*.a *.b)"). The text is ours, but it may
// carry translated names, so anything Qt's filter syntax cannot hold is
// dropped rather than passed on.
#pragma once

#include <QString>
#include <QStringList>

namespace sv::dialogs {

// One name filter per "name|patterns" pair, in order. Patterns are split at
// ';', trimmed, and "*.*" (every file, as the filter text means it) becomes
// "*"; a pattern holding white space or a parenthesis is left out, and a
// pair left without patterns, or a name without its pattern field, yields
// no filter.
QStringList parseFileFilter(const QString& filter);

// The position, from 1, of the name filter QFileDialog reports as selected
// among `filters` (from parseFileFilter); 0 when none matches. The dialog
// hides the patterns we appended, so it reports either the whole filter or
// the name alone.
int fileFilterIndex(const QStringList& filters, const QString& selected);

}  // namespace sv::dialogs
