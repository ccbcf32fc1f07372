// TSFileDialog: what TSOpenDialog and TSSaveDialog share. Execute shows a
// TFileDialogWindow (or takes a scripted answer, scripted_answers.h):
//  1. the dialog is resizable;
//  2. with no InitialDir, the folder this dialog chose last (kept in the
//     registry store under its Name) is where it starts; InitialDir itself
//     is left as it was;
//  3. the places bar is hidden when the setting "newStyleOpen" is off;
//  4. the quick-folder button stands right of the file-name field;
//  5. the first display is centred, a third down the free height;
//  6. after a choice the folder of the first chosen file is remembered.
// Cancelling changes nothing. GUI thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/dialogs/scripted_answers.h"

namespace sv::dialogs {

class TFileDialogWindow;

class TSFileDialog {
  public:
    virtual ~TSFileDialog() = default;

    // The key of the remembered folder: owner name + "." + dialog name.
    QString Name;
    QString Title;        // empty: Qt's title for the dialog's mode
    QString Filter;       // "Name|*.a;*.b|Name|*.*" (file_filter.h)
    int FilterIndex = 1;  // the filter shown first, and the one chosen; from 1
    QString InitialDir;
    QString FileName;   // the first chosen file; given, it is preselected
    QStringList Files;  // every chosen file
    // The open-mode row above the folder tree, and the mode chosen there.
    bool ShowOpenMode = false;
    int OpenMode = 0;

    // True when the user chose a file.
    bool Execute();

  protected:
    TSFileDialog(QWidget* owner, QString name);

    virtual ScriptedDialog scriptedKind() const = 0;
    // Sets the window's accept and file modes.
    virtual void prepare(TFileDialogWindow& window) const = 0;

  private:
    void takeChoice(const QStringList& files, int filterIndex, int openMode);

    QPointer<QWidget> owner_;
};

}  // namespace sv::dialogs
