/*
 * Builds the quick-folder pop-up over a file dialog and carries out the item chosen in it.
 * showQuickFolderMenu fills a TSMenu from quickFolders and fixed items, and its click handler
 * hands the item's command to runQuickFolderCommand, which adds the current folder, opens the
 * editor or changes folder. The editor is one callback for the whole process, set through
 * setQuickFolderEditor and kept in a function-local static.
 */
#include "app/dialogs/quick_folder_menu.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "app/core/localize.h"
#include "app/dialogs/file_dialog_window.h"
#include "app/dialogs/quick_folders.h"
#include "app/menus/s_menu.h"

namespace sv::dialogs {

namespace {

// Installed once at start-up; used on the GUI thread.
std::function<void(QWidget&)>& editor() {
    // Empty until setQuickFolderEditor is called; runQuickFolderCommand checks for that.
    static std::function<void(QWidget&)> installed;
    return installed;
}

// Caption and command are set directly, so neither is parsed as menu text.
void addItem(app::TSMenu& menu, const QString& caption, const QString& command) {
    auto item = std::make_unique<controls::TItemRec>();
    item->caption = caption;
    item->command = command;
    menu.list().AddItem(std::move(item));
}

QString localized(const char* keyed) {
    return QString::fromStdString(app::localize(keyed));
}

}  // namespace

void showQuickFolderMenu(TFileDialogWindow& dialog) {
    QPushButton* button = dialog.quickFolderButton();
    if (!button) return;
    // Parented to the dialog, so it is deleted with it.
    auto* menu = new app::TSMenu(&dialog);
    menu->list().BeginUpdate();
    const QStringList folders = quickFolders();
    for (const QString& folder : folders) addItem(*menu, folder, folder);
    // The placeholder has no command, so choosing it does nothing.
    if (folders.isEmpty()) addItem(*menu, localized("QuickEmpty###<empty>"), {});
    addItem(*menu, {}, {});  // separator
    addItem(*menu, localized("QuickAdd###Add current"), QString::fromLatin1(kQuickFolderAdd));
    addItem(*menu, localized("QuickEdit###Edit list..."), QString::fromLatin1(kQuickFolderSetup));
    menu->list().EndUpdate();
    // The dialog may close while the menu is open.
    QPointer<QFileDialog> target(&dialog);
    // The pointer is checked at click time and turns null once the dialog is destroyed; the
    // command is then dropped.
    menu->OnClick = [target](controls::PopupMenu&, controls::TItemRec& item) {
        if (target) runQuickFolderCommand(*target, item.command);
    };
    menu->popup(button->mapToGlobal(QPoint(0, button->height())), QStringLiteral("lT"));
}

void runQuickFolderCommand(QFileDialog& dialog, const QString& command) {
    if (command.isEmpty()) return;
    if (command == QLatin1String(kQuickFolderAdd)) {
        const QString current = dialog.directory().absolutePath();
        // A folder cut to fit would be another folder: a longer one is not
        // stored at all.
        if (!current.isEmpty() && current.size() <= kQuickFolderMaxLength) addQuickFolder(current);
    } else if (command == QLatin1String(kQuickFolderSetup)) {
        // With no editor installed the item does nothing.
        if (editor()) editor()(dialog);
    } else if (QFileInfo(command).isDir()) {
        // Reached only for a command naming an existing folder; a path that no longer is one is
        // ignored.
        dialog.setDirectory(command);
    }
}

// Replaces any editor set before; an empty function uninstalls it.
void setQuickFolderEditor(std::function<void(QWidget& owner)> installed) {
    editor() = std::move(installed);
}

}  // namespace sv::dialogs
