// The quick folders of the file dialogs: a list of folder paths in the
// registry store under kQuickFolderKey (dialog_folder_memory.h), one string
// value per folder named "0", "1", "2", … in list order. Reading stops at the
// first missing number; a value "num" and values of other kinds are not
// folders.
#pragma once

#include <QString>
#include <QStringList>

namespace sv::dialogs {

QStringList quickFolders();
// Stores `folder` as the next free number; false when the store cannot be
// written.
bool addQuickFolder(const QString& folder);
// Replaces the whole list.
bool writeQuickFolders(const QStringList& folders);

// The longest folder "Add current" stores, in characters.
inline constexpr int kQuickFolderMaxLength = 500;

}  // namespace sv::dialogs
