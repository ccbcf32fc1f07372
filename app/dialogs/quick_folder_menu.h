// The quick-folder menu of the file dialogs. Pressing the quick-folder
// button drops a TSMenu (alignment "lT") at the button's bottom-left corner:
// one item per quick folder (caption and command the path), or "<empty>"
// with no command when there is none, a separator, "Add current" and
// "Edit list...". Items are built field by field: a path is never read as
// menu text, so a name holding '|', "###" or a line break stays one item
// that means that path.
#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

namespace sv::dialogs {

class TFileDialogWindow;

inline constexpr const char* kQuickFolderAdd = "%%%add";
inline constexpr const char* kQuickFolderSetup = "%%%setup";

// Shows the menu of `dialog`'s quick-folder button.
void showQuickFolderMenu(TFileDialogWindow& dialog);

// What choosing an item with `command` does: "%%%add" appends the dialog's
// current folder to the quick folders (not when it has none or it is longer
// than kQuickFolderMaxLength); "%%%setup" opens the quick-folder editor;
// a path changes the dialog to that folder when it is one; an empty
// command does nothing.
void runQuickFolderCommand(QFileDialog& dialog, const QString& command);

// The quick-folder editor, opened modally over the file dialog it is given;
// until it is installed, "Edit list..." does nothing.
void setQuickFolderEditor(std::function<void(QWidget& owner)> editor);

}  // namespace sv::dialogs
