/*
 * Runs the shared file dialog. Execute takes a queued scripted answer if there is one; otherwise
 * it builds a TFileDialogWindow, lets the subclass set its modes through prepare, and sets
 * filters, start folder, file name and extras before exec. Both paths end in takeChoice, which
 * fills the public fields and remembers the folder.
 */
#include "app/dialogs/s_file_dialog.h"

#include "app/dialogs/dialog_folder_memory.h"
#include "app/dialogs/file_dialog_window.h"
#include "app/dialogs/file_filter.h"
#include "app/dialogs/open_mode_row.h"
#include "engine/engine.h"
#include "platform/path.h"

namespace sv::dialogs {

TSFileDialog::TSFileDialog(QWidget* owner, QString name) : Name(std::move(name)), owner_(owner) {}

bool TSFileDialog::Execute() {
    // A scripted cancel, or an answer without paths, returns false and leaves every field as it
    // was.
    if (auto answer = takeScriptedAnswer(scriptedKind())) {
        if (!answer->accepted || answer->paths.isEmpty()) return false;
        takeChoice(answer->paths, answer->filterIndex, answer->openMode);
        return true;
    }

    TFileDialogWindow window(owner_, Title);
    prepare(window);
    const QStringList filters = parseFileFilter(Filter);
    if (!filters.isEmpty()) {
        window.setNameFilters(filters);
        // FilterIndex counts from 1; out of range, the window keeps its own first selection.
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            window.selectNameFilter(filters[FilterIndex - 1]);
    }
    // InitialDir wins; the remembered folder is only a fallback.
    const QString start = InitialDir.isEmpty() ? rememberedFolder(Name) : InitialDir;
    if (!start.isEmpty()) window.setDirectory(start);
    if (!FileName.isEmpty()) window.selectFile(FileName);
    if (!configBool("newStyleOpen", 1)) window.hidePlaces();
    window.addQuickFolderButton();
    if (ShowOpenMode) window.addOpenModeRow();

    if (window.exec() != QDialog::Accepted) return false;
    const QStringList chosen = window.selectedFiles();
    if (chosen.isEmpty()) return false;
    const int filterIndex = fileFilterIndex(filters, window.selectedNameFilter());
    // A chosen filter that is not found gives no positive index, and FilterIndex then stays.
    takeChoice(chosen, filterIndex > 0 ? filterIndex : FilterIndex,
               window.openModeRow() ? window.openModeRow()->mode() : 0);
    return true;
}

void TSFileDialog::takeChoice(const QStringList& files, int filterIndex, int openMode) {
    Files = files;
    FileName = files.front();
    FilterIndex = filterIndex;
    // Without the open-mode row OpenMode is 0, even from a scripted answer.
    OpenMode = ShowOpenMode ? openMode : 0;
    const std::string first = FileName.toStdString();
    // files is never empty here, since both callers check it first.
    rememberFolder(Name, QString::fromStdString(std::string(path::folderWithoutSeparator(first))));
}

}  // namespace sv::dialogs
