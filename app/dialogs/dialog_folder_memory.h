// What the file dialogs keep in the registry store: the folder each dialog
// chose last, under kOpenDialogFolderKey, one string value per dialog named
// owner name + "." + dialog name, holding the folder without a final
// separator. Write failures are ignored (the store reports them on the debug
// output): a dialog that cannot remember still works.
#pragma once

#include <QString>
#include <string_view>

namespace sv {
class RegistryStore;
}

namespace sv::dialogs {

inline constexpr std::string_view kOpenDialogFolderKey =
    "Software\\Dranto\\Common\\OpenDlg\\sonvel";
inline constexpr std::string_view kQuickFolderKey = "Software\\Dranto\\Common\\QuickDirs\\sonvel";

// The store the file dialogs use: the user's registry store unless a test
// set another (null sets the user's again).
RegistryStore& fileDialogStore();
void setFileDialogStore(RegistryStore* store);

// Empty when the dialog has chosen nothing yet.
QString rememberedFolder(const QString& dialogName);
void rememberFolder(const QString& dialogName, const QString& folder);

}  // namespace sv::dialogs
