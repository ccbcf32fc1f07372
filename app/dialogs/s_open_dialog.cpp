/*
 * Sets the open dialog's modes and wraps it in a one-call helper for the main window.
 */
#include "app/dialogs/s_open_dialog.h"

#include "app/dialogs/file_dialog_window.h"

namespace sv::dialogs {

void TSOpenDialog::prepare(TFileDialogWindow& window) const {
    window.setAcceptMode(QFileDialog::AcceptOpen);
    window.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

bool chooseFilesToOpen(QWidget* owner, const QString& filter, QStringList& files, int* openMode) {
    // Owners without an object name all use "sonvel" and so share one remembered folder.
    const QString ownerName =
        owner && !owner->objectName().isEmpty() ? owner->objectName() : QStringLiteral("sonvel");
    TSOpenDialog dialog(owner, ownerName + QStringLiteral(".OpenDialog"));
    dialog.Filter = filter;
    dialog.MultiSelect = true;
    // The row shows only when the caller can receive the mode.
    dialog.ShowOpenMode = openMode != nullptr;
    if (!dialog.Execute()) return false;
    files = dialog.Files;
    if (openMode) *openMode = dialog.OpenMode;
    return true;
}

}  // namespace sv::dialogs
