#include "app/dialogs/s_save_dialog.h"

#include "app/dialogs/file_dialog_window.h"

namespace sv::dialogs {

void TSSaveDialog::prepare(TFileDialogWindow& window) const {
    window.setAcceptMode(QFileDialog::AcceptSave);
    window.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to.
    window.setOption(QFileDialog::DontConfirmOverwrite, false);
    QString suffix = DefaultExt;
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    window.setDefaultSuffix(suffix);
}

}  // namespace sv::dialogs
