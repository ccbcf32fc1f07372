/*
 * Runs the folder chooser, from a queued scripted answer when there is one and otherwise from a
 * folders-only TFileDialogWindow. It keeps one process-wide last folder, which a call given an
 * empty folder starts from. Both paths end at the trailing-separator trim, and only a non-empty
 * result is written to `folder`, to the last folder and to `*openMode`.
 */
#include "app/dialogs/folder_chooser.h"

#include "app/dialogs/file_dialog_window.h"
#include "app/dialogs/open_mode_row.h"
#include "app/dialogs/scripted_answers.h"
#include "platform/path.h"

namespace sv::dialogs {

namespace {

// The folder chosen last since start-up; GUI thread only.
QString& lastFolder() {
    static QString folder;
    return folder;
}

}  // namespace

QString withoutTrailingSeparator(const QString& path) {
    const std::string text = path.toStdString();
    if (text.empty() || !path::isSeparator(text.back())) return path;
    // The text before the last separator, which keeps a root's own
    // separator: "/music/" gives "/music", "/" stays "/".
    return QString::fromStdString(std::string(path::folderWithoutSeparator(text)));
}

QString lastChosenFolder() {
    return lastFolder();
}

void forgetLastChosenFolder() {
    lastFolder().clear();
}

bool chooseFolder(QWidget* owner, const QString& title, QString& folder, int* openMode) {
    QString chosen;
    int mode = 0;
    if (auto answer = takeScriptedAnswer(ScriptedDialog::folderChooser)) {
        if (!answer->accepted || answer->paths.isEmpty()) return false;
        chosen = answer->paths.front();
        mode = answer->openMode;
    } else {
        TFileDialogWindow window(owner, title);
        window.setFileMode(QFileDialog::Directory);
        window.setOption(QFileDialog::ShowDirsOnly, true);
        if (openMode) window.addOpenModeRow();
        const QString start = folder.isEmpty() ? lastFolder() : folder;
        if (!start.isEmpty()) window.setDirectory(start);
        // A dialog that is accepted with nothing selected counts as cancelled, so `folder` and
        // `*openMode` keep their values.
        if (window.exec() != QDialog::Accepted || window.selectedFiles().isEmpty()) return false;
        chosen = window.selectedFiles().front();
        // The row exists only when `openMode` was given; without it the mode stays 0 and is never
        // written anywhere.
        mode = window.openModeRow() ? window.openModeRow()->mode() : 0;
    }
    chosen = withoutTrailingSeparator(chosen);
    if (chosen.isEmpty()) return false;
    folder = chosen;
    lastFolder() = chosen;
    if (openMode) *openMode = mode;
    return true;
}

}  // namespace sv::dialogs
