// TSSaveDialog: the program's save dialog (TSFileDialog): one file, which
// may be new; a name typed without an extension gets DefaultExt, and
// choosing an existing file asks before it is overwritten.
#pragma once

#include "app/dialogs/s_file_dialog.h"

namespace sv::dialogs {

class TSSaveDialog : public TSFileDialog {
  public:
    TSSaveDialog(QWidget* owner, QString name) : TSFileDialog(owner, std::move(name)) {}

    QString DefaultExt;  // "m3u" or ".m3u"

  protected:
    ScriptedDialog scriptedKind() const override { return ScriptedDialog::saveDialog; }
    void prepare(TFileDialogWindow& window) const override;
};

}  // namespace sv::dialogs
