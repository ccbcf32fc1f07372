// Scripted answers for the folder chooser and the file dialogs. Tests queue
// what a person would have answered; the next dialog of that kind takes the
// first answer from its queue instead of showing itself, and then does with
// it what it does with a real choice (separators trimmed, folders
// remembered). With an empty queue the dialogs show as usual. GUI thread
// only, like the dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sv::dialogs {

enum class ScriptedDialog { folderChooser, openDialog, saveDialog };

struct ScriptedAnswer {
    bool accepted = false;  // false: the person cancelled
    QStringList paths;      // the chosen folder, or the chosen files
    int openMode = 0;       // the open-mode row's index, when the dialog has one
    int filterIndex = 1;    // the file dialogs' filter, counted from 1
};

// Answers are taken in the order queued.
void scriptAnswer(ScriptedDialog dialog, ScriptedAnswer answer);
inline void scriptCancel(ScriptedDialog dialog) {
    scriptAnswer(dialog, {});
}
// Forgets every answer not yet taken.
void clearScriptedAnswers();
// How many answers `dialog` has still queued.
int scriptedAnswerCount(ScriptedDialog dialog);

// The next answer for `dialog`, removed from its queue; nothing when none
// is queued and the dialog is to show itself.
std::optional<ScriptedAnswer> takeScriptedAnswer(ScriptedDialog dialog);

}  // namespace sv::dialogs
