// The folder chooser and the file dialogs with a registry store and folders
// of their own, no scripted answer left over and nothing chosen yet.
#pragma once

#include <QLineEdit>
#include <filesystem>

#include "app/dialogs/dialog_folder_memory.h"
#include "app/dialogs/file_dialog_window.h"
#include "app/dialogs/folder_chooser.h"
#include "app/dialogs/scripted_answers.h"
#include "app/dialogs/tests/dialog_fixture.h"
#include "platform/registry.h"
#include "tests/support/temp_dir.h"

namespace sv::dialogs::test {

class FileDialogs : public Dialogs {
  protected:
    FileDialogs() {
        setFileDialogStore(&store);
        clearScriptedAnswers();
        forgetLastChosenFolder();
    }
    ~FileDialogs() override {
        setFileDialogStore(nullptr);
        clearScriptedAnswers();
        forgetLastChosenFolder();
    }

    // A new folder `name` inside the test's folder, its path.
    QString folder(const std::string& name) const {
        std::filesystem::create_directories(dir.path() / name);
        return QString::fromStdString(dir.file(name));
    }

    sv::test::TempDir dir;
    RegistryStore store{dir.file("registry")};
};

// Types `text` into the dialog's file-name field and confirms the dialog.
inline void answerWith(QFileDialog& window, const QString& text) {
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->clear();
    field->setText(text);
    static_cast<QDialog&>(window).accept();  // QFileDialog hides it
}

}  // namespace sv::dialogs::test
