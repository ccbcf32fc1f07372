// TFileDialogWindow: the window behind the folder chooser and the file
// dialogs, a QFileDialog of Qt's own widgets (never the desktop's dialog, so
// that it can hold our rows), resizable, in the default skin's graphite and
// amber. It can carry the open-mode row between the "Look in" line and the
// folder tree, and the quick-folder button right of the file-name field. On
// its first display it is centred horizontally and placed at a third of the
// screen's free height. GUI thread only.
#pragma once

#include <QFileDialog>

class QPushButton;

namespace sv::dialogs {

class TOpenModeRow;

class TFileDialogWindow : public QFileDialog {
    Q_OBJECT
  public:
    // `title` empty keeps Qt's title for the dialog's mode.
    TFileDialogWindow(QWidget* owner, const QString& title);

    // Adds the open-mode row (once); it starts at mode 0.
    TOpenModeRow& addOpenModeRow();
    TOpenModeRow* openModeRow() const { return openMode_; }

    // Adds the quick-folder button (once): the file-name field gives it
    // room and it stays beside the field when the dialog is resized.
    QPushButton& addQuickFolderButton();
    QPushButton* quickFolderButton() const { return quickFolders_; }

    // Hides the places bar on the left.
    void hidePlaces();

    // Where the first display puts a window of `size` on a screen whose
    // free area is `area`.
    static QPoint firstPosition(QSize size, const QRect& area);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TOpenModeRow* openMode_ = nullptr;
    QPushButton* quickFolders_ = nullptr;
    bool shown_ = false;
};

}  // namespace sv::dialogs
