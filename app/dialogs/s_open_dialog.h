// TSOpenDialog: the program's open dialog (TSFileDialog), for existing
// files, one or several at once.
#pragma once

#include "app/dialogs/s_file_dialog.h"

namespace sv::dialogs {

class TSOpenDialog : public TSFileDialog {
  public:
    TSOpenDialog(QWidget* owner, QString name) : TSFileDialog(owner, std::move(name)) {}

    bool MultiSelect = false;

  protected:
    ScriptedDialog scriptedKind() const override { return ScriptedDialog::openDialog; }
    void prepare(TFileDialogWindow& window) const override;
};

// The open dialog of the main window: several files, `filter` as above,
// remembered as "<owner's object name>.OpenDialog"; with `openMode` the
// open-mode row, from mode 0, and the mode chosen goes there. False, with
// `files` and `*openMode` untouched, when cancelled.
bool chooseFilesToOpen(QWidget* owner, const QString& filter, QStringList& files, int* openMode);

}  // namespace sv::dialogs
