/*
 * Reads, appends and rewrites the numbered quick-folder values in the file dialogs' registry
 * store.
 */
#include "app/dialogs/quick_folders.h"

#include "app/dialogs/dialog_folder_memory.h"
#include "platform/registry.h"

namespace sv::dialogs {

QStringList quickFolders() {
    QStringList folders;
    const RegistryStore& store = fileDialogStore();
    for (int i = 0;; ++i) {
        const auto folder = store.readString(kQuickFolderKey, std::to_string(i));
        // The first missing number ends the list, so values after a gap are never read.
        if (!folder) break;
        folders.push_back(QString::fromStdString(*folder));
    }
    return folders;
}

bool addQuickFolder(const QString& folder) {
    // The next number is the current count: with "0" and "1" stored, the folder goes to "2".
    const auto next = std::to_string(quickFolders().size());
    return fileDialogStore().writeString(kQuickFolderKey, next, folder.toStdString());
}

bool writeQuickFolders(const QStringList& folders) {
    RegistryStore& store = fileDialogStore();
    // Deleting first drops values a longer list left; a failed create or write makes the result
    // false without stopping the other writes.
    store.deleteKey(kQuickFolderKey);
    bool written = store.createKey(kQuickFolderKey);
    for (qsizetype i = 0; i < folders.size(); ++i)
        written = store.writeString(kQuickFolderKey, std::to_string(i), folders[i].toStdString()) &&
                  written;
    return written;
}

}  // namespace sv::dialogs
