// What a command may ask of the dialogs: choosing folders and files, and
// telling the user something. The dialogs layer implements it; tests answer
// with a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sv::app {

// The open modes of the open-mode row, in its order: the index chosen gives
// the open flags of openModeFlags.
int32_t openModeFlags(int mode);

class DialogRequests {
  public:
    // The folder chooser titled `title` (already localised), starting at the
    // folder chosen last since start-up; with `openMode` it shows the
    // open-mode row, which starts at its first entry. False when cancelled.
    virtual bool chooseFolder(const std::string& title, std::string& folder, int* openMode) = 0;
    // The open dialog, several files at once, with the menu text `filter`
    // ("Name|*.a;*.b|…"); with `openMode` the open-mode row as above. False
    // when cancelled.
    virtual bool chooseFiles(const std::string& filter, std::vector<std::string>& files,
                             int* openMode) = 0;
    // A non-modal notice; `kind` as the message boxes take it.
    virtual void showNotice(const std::string& text, int kind) = 0;
    // A modal message box with an OK button.
    virtual void showMessage(const std::string& text, int kind) = 0;

  protected:
    ~DialogRequests() = default;
};

// Opens documents and addresses with the desktop's programs.
class DocumentLauncher {
  public:
    // A local file, with the program the desktop associates with it.
    virtual bool openFile(const std::string& path) = 0;
    // An address (http:, mailto:).
    virtual bool openUrl(const std::string& url) = 0;

  protected:
    ~DocumentLauncher() = default;
};

}  // namespace sv::app
