// The folder chooser: a TFileDialogWindow for folders only, titled by the
// caller, with a path field and a "new folder" button, optionally with the
// open-mode row above the folder tree. It starts at the folder given, or,
// given none, at the folder chosen last since the program started (one
// for the whole process). A chosen folder loses a trailing separator, but
// the root "/" stays "/". Cancelling changes nothing. Scripted answers
// (scripted_answers.h) stand in for a person. GUI thread only.
#pragma once

#include <QString>

class QWidget;

namespace sv::dialogs {

// `folder` is where the chooser starts (empty: the last chosen one) and
// receives the choice. With `openMode` the open-mode row shows, from mode
// 0, and the mode chosen goes there. False when cancelled or nothing was
// chosen; `folder` and `*openMode` then stay as they were.
bool chooseFolder(QWidget* owner, const QString& title, QString& folder, int* openMode);

// The folder chosen last since start-up; empty before the first choice.
QString lastChosenFolder();
// Forgets it, as at start-up.
void forgetLastChosenFolder();

// `path` without a trailing separator, except that a root keeps its own.
QString withoutTrailingSeparator(const QString& path);

}  // namespace sv::dialogs
