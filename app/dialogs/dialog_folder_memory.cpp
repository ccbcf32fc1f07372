/*
 * Reads and writes each dialog's last folder through fileDialogStore, which is the store a test
 * passed to setFileDialogStore, or else the user's registry store.
 */
#include "app/dialogs/dialog_folder_memory.h"

#include "platform/registry.h"

namespace sv::dialogs {

namespace {

// Set by tests before any dialog runs; read on the GUI thread.
RegistryStore* g_store = nullptr;

}  // namespace

RegistryStore& fileDialogStore() {
    return g_store ? *g_store : RegistryStore::user();
}

void setFileDialogStore(RegistryStore* store) {
    g_store = store;
}

QString rememberedFolder(const QString& dialogName) {
    const auto folder =
        fileDialogStore().readString(kOpenDialogFolderKey, dialogName.toStdString());
    // A value that is not stored gives an empty QString.
    return folder ? QString::fromStdString(*folder) : QString();
}

void rememberFolder(const QString& dialogName, const QString& folder) {
    fileDialogStore().writeString(kOpenDialogFolderKey, dialogName.toStdString(),
                                  folder.toStdString());
}

}  // namespace sv::dialogs
