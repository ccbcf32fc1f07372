// The folder chooser: what a choice gives back (separators, the root, the
// open mode), where the next one starts, scripted answers and cancelling.
#include <QLabel>

#include "app/controls/menu_button.h"
#include "app/dialogs/open_mode_row.h"
#include "app/dialogs/tests/file_dialog_fixture.h"
#include "app/menus/s_menu.h"

namespace sv::dialogs::test {
namespace {

// A trailing '/' is dropped, but the root "/" stays whole and empty input stays empty.
TEST(FolderChooserResult, LosesATrailingSeparatorButTheRootKeepsIts) {
    const struct {
        const char* chosen;
        const char* result;
    } cases[] = {
        {"/", "/"}, {"/music/", "/music"}, {"/music", "/music"}, {"/music/rock/", "/music/rock"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutTrailingSeparator(QString::fromUtf8(c.chosen)),
                  QString::fromUtf8(c.result))
            << c.chosen;
}

TEST_F(FileDialogs, ScriptedChoicesComeBackTrimmedWithTheirModeAndAreRemembered) {
    // The two queued answers serve the next two chooseFolder calls in order, each giving its
    // folder and its mode.
    scriptAnswer(ScriptedDialog::folderChooser, {true, {"/"}, 0});
    scriptAnswer(ScriptedDialog::folderChooser, {true, {"/srv/music/"}, 3});
    QString folder;
    int mode = -1;
    ASSERT_TRUE(chooseFolder(nullptr, "Open directory", folder, &mode));
    EXPECT_EQ(folder, "/");  // the root is not emptied
    EXPECT_EQ(mode, 0);
    ASSERT_TRUE(chooseFolder(nullptr, "Open directory", folder, &mode));
    EXPECT_EQ(folder, "/srv/music");
    EXPECT_EQ(mode, 3);
    // The remembered folder is the last accepted one, trimmed just as it was returned.
    EXPECT_EQ(lastChosenFolder(), "/srv/music");
    // Both answers are used up, so neither is left for later calls.
    EXPECT_EQ(scriptedAnswerCount(ScriptedDialog::folderChooser), 0);
}

TEST_F(FileDialogs, CancellingTheChooserChangesNothing) {
    scriptAnswer(ScriptedDialog::folderChooser, {true, {"/srv"}, 1});
    QString folder;
    int mode = -1;
    ASSERT_TRUE(chooseFolder(nullptr, "Add directory", folder, &mode));

    // The scripted cancel must leave the caller's folder and mode untouched and keep "/srv" from
    // the earlier choice as the remembered folder.
    scriptCancel(ScriptedDialog::folderChooser);
    QString kept = "/home/ann";
    int keptMode = 2;
    EXPECT_FALSE(chooseFolder(nullptr, "Add directory", kept, &keptMode));
    EXPECT_EQ(kept, "/home/ann");
    EXPECT_EQ(keptMode, 2);
    EXPECT_EQ(lastChosenFolder(), "/srv");

    // The real dialog, cancelled.
    whenShown<TFileDialogWindow>([](TFileDialogWindow& window) { window.reject(); });
    // A null mode pointer is accepted here, and the real dialog, when cancelled, also changes
    // nothing.
    EXPECT_FALSE(chooseFolder(nullptr, "Add directory", kept, nullptr));
    EXPECT_EQ(kept, "/home/ann");
    EXPECT_EQ(lastChosenFolder(), "/srv");
}

TEST_F(FileDialogs, TheModeRowGivesTheModePickedFromItsMenuAndStartsAtZeroEachTime) {
    const QString first = folder("first"), second = folder("second");
    // This is queued before chooseFolder, whose modal loop runs it.
    whenShown<TFileDialogWindow>([first](TFileDialogWindow& window) {
        EXPECT_EQ(window.windowTitle(), "Open directory");
        EXPECT_EQ(window.fileMode(), QFileDialog::Directory);
        TOpenModeRow* row = window.openModeRow();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->label().text(), "Open mode:");
        EXPECT_EQ(row->button().Caption(), "Put to new playlist");
        // The row stands above the folder tree, in the columns of "Look in".
        const auto* tree = window.findChild<QWidget*>(QStringLiteral("splitter"));
        const auto* lookIn = window.findChild<QWidget*>(QStringLiteral("lookInLabel"));
        // The mode button lies below the "Look in" label and above the folder tree, and its label
        // starts at "Look in"'s left edge.
        EXPECT_LT(row->button().geometry().bottom(), tree->geometry().top());
        EXPECT_GT(row->button().geometry().top(), lookIn->geometry().bottom());
        EXPECT_EQ(row->label().geometry().left(), lookIn->geometry().left());

        // Space opens the button's menu, whose first item is checked because the mode starts at 0.
        QTest::keyClick(&row->button(), Qt::Key_Space);
        auto* menu = visibleWindow<app::TSMenu>();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->itemCount(), 4);
        EXPECT_TRUE(menu->list().Item(0)->checked);
        EXPECT_EQ(menu->list().Item(3)->caption, "Add to current playlist and play");
        // From item 0, three Downs reach item 3 and the fourth stays there, as the last item. Up
        // then picks item 2, the mode checked below.
        for (int i = 0; i < 4; ++i) QTest::keyClick(&menu->list(), Qt::Key_Down);
        QTest::keyClick(&menu->list(), Qt::Key_Up);
        QTest::keyClick(&menu->list(), Qt::Key_Return);
        EXPECT_EQ(row->mode(), 2);
        EXPECT_EQ(row->button().Caption(), "Add to current playlist");
        // The trailing separator typed here must come back trimmed.
        answerWith(window, first + "/");
    });
    QString chosen;
    int mode = -1;
    ASSERT_TRUE(chooseFolder(nullptr, "Open directory", chosen, &mode));
    EXPECT_EQ(chosen, first);
    EXPECT_EQ(mode, 2);

    // The next chooser starts where the last choice was, at mode 0 again.
    whenShown<TFileDialogWindow>([first, second](TFileDialogWindow& window) {
        // With an empty folder from the caller, the chooser opens on the remembered one, and the
        // row starts again at mode 0.
        EXPECT_EQ(window.directory().absolutePath(), first);
        ASSERT_NE(window.openModeRow(), nullptr);
        EXPECT_EQ(window.openModeRow()->mode(), 0);
        answerWith(window, second);
    });
    chosen.clear();
    ASSERT_TRUE(chooseFolder(nullptr, "Open directory", chosen, &mode));
    EXPECT_EQ(chosen, second);
    EXPECT_EQ(mode, 0);

    // A folder given by the caller wins over the remembered one; no row
    // without a mode to give.
    whenShown<TFileDialogWindow>([first](TFileDialogWindow& window) {
        EXPECT_EQ(window.directory().absolutePath(), first);
        EXPECT_EQ(window.openModeRow(), nullptr);
        answerWith(window, "/");
    });
    // A non-empty folder from the caller beats the remembered one, and a null mode pointer leaves
    // out the row.
    chosen = first;
    ASSERT_TRUE(chooseFolder(nullptr, "CD database", chosen, nullptr));
    EXPECT_EQ(chosen, "/");
}

}  // namespace
}  // namespace sv::dialogs::test
