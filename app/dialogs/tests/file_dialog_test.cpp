// The open and save dialogs: the filters, several files at once, the
// remembered folder, the quick-folder button and its menu, scripted
// answers and cancelling.
#include <QPushButton>
#include <cstdlib>
#include <fstream>

#include "app/dialogs/open_mode_row.h"
#include "app/dialogs/quick_folder_menu.h"
#include "app/dialogs/quick_folders.h"
#include "app/dialogs/s_open_dialog.h"
#include "app/dialogs/s_save_dialog.h"
#include "app/dialogs/tests/file_dialog_fixture.h"
#include "app/menus/s_menu.h"

namespace sv::dialogs::test {
namespace {

// Name and pattern pairs are separated by '|', and ';' separates globs within a pattern.
// FilterIndex counts from 1, so 1 is the playlists and 2 is all files.
constexpr const char* kPlaylistFilter = "Playlists (*.m3u, *.pls)|*.m3u;*.pls|All files (*.*)|*.*";

// Gives the dialog a real file of that name to pick.
void touch(const QString& path) {
    std::ofstream(path.toStdString()) << "#EXTM3U\n";
}

TEST_F(FileDialogs, OpenDialogChoosesSeveralFilesAndTheNextOneStartsInTheirFolder) {
    const QString lists = folder("lists");
    touch(lists + "/a.m3u");
    touch(lists + "/b.m3u");
    TSOpenDialog open(nullptr, "main.OpenDialog");
    open.Filter = kPlaylistFilter;
    // Starting on index 2 must show "All files", and the check below sees its name without the
    // patterns Qt appends to it.
    open.FilterIndex = 2;
    open.MultiSelect = true;
    open.ShowOpenMode = true;
    open.InitialDir = lists;
    // This runs from inside Execute's modal loop, so it has to be queued before Execute is called.
    whenShown<TFileDialogWindow>([](TFileDialogWindow& window) {
        EXPECT_EQ(window.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(window.nameFilters(),
                  (QStringList{"Playlists (*.m3u, *.pls) (*.m3u *.pls)", "All files (*.*) (*)"}));
        EXPECT_EQ(window.selectedNameFilter(), "All files (*.*)");  // patterns hidden
        ASSERT_NE(window.openModeRow(), nullptr);
        // Mode 3 picked here must come back as OpenMode once the dialog closes.
        window.openModeRow()->setMode(3);
        // The quick-folder button sits right of the file-name field.
        const auto* field = window.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QPushButton* button = window.quickFolderButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->width(), 32);
        // The button starts at the field's right edge, no more than 8 pixels past it, and its
        // centre is within 2 pixels of the field's centre.
        EXPECT_GE(button->geometry().left(), field->geometry().right());
        EXPECT_LE(button->geometry().left(), field->geometry().right() + 8);
        EXPECT_LT(std::abs(button->geometry().center().y() - field->geometry().center().y()), 3);
        // Switching to the first filter is what turns FilterIndex into 1 after Execute.
        window.selectNameFilter(window.nameFilters().front());
        // Both names are quoted and separated by a space, so the field takes two files. FileName
        // becomes the first of Files.
        answerWith(window, "\"a.m3u\" \"b.m3u\"");
    });
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.Files, (QStringList{lists + "/a.m3u", lists + "/b.m3u"}));
    EXPECT_EQ(open.FileName, lists + "/a.m3u");
    EXPECT_EQ(open.FilterIndex, 1);
    EXPECT_EQ(open.OpenMode, 3);
    // The folder is remembered under the dialog's name, so only a dialog of that name starts there
    // next time.
    EXPECT_EQ(rememberedFolder("main.OpenDialog"), lists);

    // Without an initial folder the same dialog starts where it chose last;
    // cancelling it leaves the last choice as it was.
    TSOpenDialog again(nullptr, "main.OpenDialog");
    // A list given before Execute must survive a cancel unchanged.
    again.Files = {"kept"};
    whenShown<TFileDialogWindow>([lists](TFileDialogWindow& window) {
        EXPECT_EQ(window.directory().absolutePath(), lists);
        // ShowOpenMode was not set on this dialog, so it has no mode row.
        EXPECT_EQ(window.openModeRow(), nullptr);
        window.reject();
    });
    EXPECT_FALSE(again.Execute());
    EXPECT_EQ(again.Files, QStringList{"kept"});
    // The remembered folder is used without being written back into InitialDir.
    EXPECT_TRUE(again.InitialDir.isEmpty());
    EXPECT_EQ(rememberedFolder("main.OpenDialog"), lists);
    EXPECT_TRUE(rememberedFolder("other.OpenDialog").isEmpty());
}

TEST_F(FileDialogs, SaveDialogAddsTheDefaultExtension) {
    const QString lists = folder("lists");
    TSSaveDialog save(nullptr, "editor.SaveDialog");
    save.Filter = kPlaylistFilter;
    // A typed name without an extension gets this one, leading dot included, so "evening" becomes
    // "evening.m3u".
    save.DefaultExt = ".m3u";
    save.InitialDir = lists;
    whenShown<TFileDialogWindow>([](TFileDialogWindow& window) {
        EXPECT_EQ(window.acceptMode(), QFileDialog::AcceptSave);
        // Overwriting an existing file must still ask for confirmation.
        EXPECT_FALSE(window.testOption(QFileDialog::DontConfirmOverwrite));
        answerWith(window, "evening");
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, lists + "/evening.m3u");
    EXPECT_EQ(rememberedFolder("editor.SaveDialog"), lists);
}

TEST_F(FileDialogs, ScriptedAnswersStandInForTheDialogs) {
    // Answers queue per dialog kind and are taken in order: the first open call gets two files and
    // mode 2, and the second gets the cancel. The save answer's last field comes back as
    // FilterIndex.
    scriptAnswer(ScriptedDialog::openDialog, {true, {"/music/a.mp3", "/music/b.mp3"}, 2});
    scriptCancel(ScriptedDialog::openDialog);
    scriptAnswer(ScriptedDialog::saveDialog, {true, {"/lists/x.m3u"}, 0, 2});

    QStringList files;
    int mode = -1;
    ASSERT_TRUE(chooseFilesToOpen(nullptr, kPlaylistFilter, files, &mode));
    EXPECT_EQ(files, (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    EXPECT_EQ(mode, 2);
    // Even a scripted answer remembers the first file's folder, here under the name
    // chooseFilesToOpen uses.
    EXPECT_EQ(rememberedFolder("sonvel.OpenDialog"), "/music");

    files = {"kept"};
    // The queued cancel leaves both the file list and the mode as they were.
    EXPECT_FALSE(chooseFilesToOpen(nullptr, kPlaylistFilter, files, &mode));
    EXPECT_EQ(files, QStringList{"kept"});
    EXPECT_EQ(mode, 2);

    TSSaveDialog save(nullptr, "editor.SaveDialog");
    // No window shows, because Execute takes the queued save answer.
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/lists/x.m3u");
    EXPECT_EQ(save.FilterIndex, 2);
    EXPECT_EQ(save.OpenMode, 0);  // a dialog without the row has no mode
}

TEST_F(FileDialogs, QuickFolderCommands) {
    // The name with '|' and a newline must still come back as one whole entry in quickFolders().
    const QString music = folder("music"), odd = folder("odd|name\nclose");
    TFileDialogWindow window(nullptr, {});
    window.setDirectory(music);
    QWidget* edited = nullptr;
    setQuickFolderEditor([&edited](QWidget& owner) { edited = &owner; });

    // The add command stores the window's current folder.
    runQuickFolderCommand(window, kQuickFolderAdd);
    window.setDirectory(odd);
    runQuickFolderCommand(window, kQuickFolderAdd);
    EXPECT_EQ(quickFolders(), (QStringList{music, odd}));

    runQuickFolderCommand(window, music);
    EXPECT_EQ(window.directory().absolutePath(), music);
    // A folder that is not there and an empty command both leave the directory where it was, and
    // neither calls the editor.
    runQuickFolderCommand(window, music + "/gone");  // no such folder
    runQuickFolderCommand(window, {});
    EXPECT_EQ(window.directory().absolutePath(), music);
    EXPECT_EQ(edited, nullptr);
    // Only the setup command calls the editor, passing the dialog as its owner.
    runQuickFolderCommand(window, kQuickFolderSetup);
    EXPECT_EQ(edited, &window);
    // Resets the editor so the lambda, which refers to a local, is not kept past the test.
    setQuickFolderEditor({});

    // An over-long folder is not stored cut short.
    window.setDirectory(QString::fromStdString(dir.path().string()));
    // Three levels of 200 characters make a path of over 600 characters. Adding it must leave the
    // list at two entries instead of storing the path shortened.
    const std::string part(200, 'd');
    const QString deep = folder(part + "/" + part + "/" + part);
    window.setDirectory(deep);
    runQuickFolderCommand(window, kQuickFolderAdd);
    EXPECT_EQ(quickFolders().size(), 2);
}

TEST_F(FileDialogs, QuickFolderMenuHoldsOneItemPerFolderWhateverItsName) {
    TFileDialogWindow window(nullptr, {});
    window.addQuickFolderButton();
    window.show();
    // Reads the visible menu as caption=>command lines, then closes it. An empty result means no
    // menu showed.
    const auto items = [] {
        QStringList shown;
        auto* menu = visibleWindow<app::TSMenu>();
        if (!menu) return shown;
        for (int i = 0; i < menu->itemCount(); ++i)
            shown << menu->list().Item(i)->caption + "=>" + menu->list().Item(i)->command;
        menu->close();
        return shown;
    };

    window.quickFolderButton()->click();
    // With no folders stored, the menu holds an "<empty>" item with no command, an item with
    // neither caption nor command, and then the add and setup commands.
    EXPECT_EQ(items(),
              (QStringList{"<empty>=>", "=>", "Add current=>%%%add", "Edit list...=>%%%setup"}));

    const QString odd = folder("odd|name\nclose###x");
    // The odd name must stay one item, with the whole path as both its caption and its command.
    ASSERT_TRUE(writeQuickFolders({odd, "/"}));
    window.quickFolderButton()->click();
    EXPECT_EQ(items(), (QStringList{odd + "=>" + odd, "/=>/", "=>", "Add current=>%%%add",
                                    "Edit list...=>%%%setup"}));
    // Frees the closed menus before the window goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace sv::dialogs::test
