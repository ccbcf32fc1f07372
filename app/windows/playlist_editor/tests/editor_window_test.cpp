// The playlist editor windows offscreen over the real engine and sequencer:
// the window's parts and their places, the column widths in the registry,
// the painting of a nested playlist with its current row (a screenshot in
// the staged default skin), keys, menus per row kind, the in-place
// description, the close prompt, drags out and drops in (QDropEvents built
// here, as a real drag needs a pointer), and lines dropped on the main
// window through the editor registry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/controls/drag_record.h"
#include "app/controls/editor_drag_record.h"
#include "app/controls/my_button.h"
#include "app/controls/my_label.h"
#include "app/controls/process_window_state.h"
#include "app/controls/window_position.h"
#include "app/core/engine_message.h"
#include "app/core/quiet_sequencer_view.h"
#include "app/core/sequencer.h"
#include "app/dialogs/inplace_edit_wnd.h"
#include "app/dialogs/msg_dlg.h"
#include "app/dialogs/scripted_answers.h"
#include "app/shell/message_bridge.h"
#include "app/windows/playlist_editor/editor_document.h"
#include "app/windows/playlist_editor/editor_file_info.h"
#include "app/windows/playlist_editor/editor_icons.h"
#include "app/windows/playlist_editor/editor_row_roles.h"
#include "app/windows/playlist_editor/editor_windows.h"
#include "app/windows/playlist_editor/pl_editor_wnd.h"
#include "app/windows/tool/editor_registry.h"
#include "app/windows/tool/tool_windows.h"
#include "engine/engine.h"
#include "engine/plugin_api.h"
#include "platform/message_queue.h"
#include "platform/registry.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::app;
namespace fs = std::filesystem;

// argc and argv are static because QApplication keeps references to them for its whole life. The
// offscreen platform must be set before the first QApplication is built; later fixtures find the
// instance and reuse it.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_playlist_editor_window_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(argc, argv);  // never destroyed: Qt's globals outlive exit handlers
}

// The engine takes its folders once a process: one home for all tests.
const sv::test::TempDir& home() {
    // The lambda runs once per process. The fixture constructor calls home() first, so the
    // environment variables are in place before the engine reads them.
    static sv::test::TempDir folders;
    static const bool set = [] {
        fs::create_directories(folders.file("home"));
        setenv("SONVEL_HOME", folders.file("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folders.file("config").c_str(), 1);
        return true;
    }();
    (void)set;
    return folders;
}

// One playlist row for fill(). Time and size stay 0 for branches, which carry none.
struct Line {
    int32_t level;
    int32_t flags;
    std::string name;
    std::string desc;
    int32_t timeMs = 0;
    int32_t sizeKB = 0;
};

constexpr int32_t kRoot = kRootLineFlags;
constexpr int32_t kGroup = kGroupLineFlags;
constexpr int32_t kFolder = flFolder | flBranch;
constexpr int32_t kListFile = flPlaylist | flBranch;

// Replaces the whole list: it clears it, appends each Line in order with empty info, and calls
// plCalcTimes once after the last line.
void fill(Playlist pl, const std::vector<Line>& lines) {
    plClear(pl);
    for (const Line& line : lines) {
        PlLine record{};
        record.level = line.level;
        record.flags = line.flags;
        record.time = line.timeMs;
        record.sizeKB = line.sizeKB;
        plAddLine(pl, &record, line.name.c_str(), line.desc.c_str(), "");
    }
    plCalcTimes(pl);
}

class EditorWindow : public ::testing::Test {
  protected:
    // The order matters. The folders and the QApplication come first, then the skin and the
    // message targets. The window-position store is installed before PlaylistEditors, so the
    // windows it opens read their column widths from this test's registry file.
    EditorWindow() {
        home();
        ensureApplication();
        sv::controls::setSkinHome(SONVEL_STAGE_DIR);
        installMessageTargets();
        store_ = std::make_unique<sv::RegistryStore>(dir_.file("registry"));
        sv::controls::setWindowPositionStore(store_.get());
        editors_ = std::make_unique<PlaylistEditors>(sequencer_, dir_.file("editors"));
    }
    // Teardown runs in reverse. The editors go first, while the position store is still installed,
    // so their windows can still write to it. The scripted answers, the drag runner and the
    // file-info hook are then cleared so that none of them reaches the next test.
    ~EditorWindow() override {
        editors_.reset();
        sv::controls::setWindowPositionStore(nullptr);
        sv::dialogs::clearScriptedAnswers();
        TPLEditorWnd::dragRunner() = {};
        setEditorFileInfoHook({});
        sv::unregisterWindowTarget(target_);
    }

    std::string file(const std::string& name) const { return dir_.file(name); }

    // root ⊃ Evening (group) ⊃ Albums (folder) ⊃ live.m3u (playlist) ⊃ two
    // files; then a file at level 1.
    std::vector<Line> nested() const {
        // The levels climb 0 to 4 through a group, a folder and a playlist file, then drop back to
        // 1, so every row kind and a return to an outer level appear.
        return {{0, kRoot, file("mix.s3u"), "Saturday mix"},
                {1, kGroup, "", "Evening"},
                {2, kFolder, file("Albums"), "Albums"},
                {3, kListFile, file("Albums/live.m3u"), "Live at the Harbour"},
                {4, 0, file("Albums/opening.wav"), "Opening", 245000, 2870},
                {4, 0, file("Albums/encore.wav"), "Encore", 3725000, 43650},
                {1, 0, file("night.wav"), "Night drive", 198000, 860}};
    }

    // A window on a new private playlist of `lines`.
    TPLEditorWnd& ownedEditor(const std::vector<Line>& lines) {
        // The playlist is moved into the editor set, and the window made for it is shown before
        // the test works on it.
        sv::PlaylistPtr pl(createPlaylist(0));
        fill(pl.get(), lines);
        TPLEditorWnd* editor = editors_->adopt(editors_->set().openOwned(std::move(pl)));
        editor->show();
        return *editor;
    }

    // The current playlist becomes `lines`.
    void makeCurrent(const std::vector<Line>& lines) {
        // refreshPlaylist lets editors already open on the current playlist resync to the new
        // lines.
        fill(sequencer_.playlist(), lines);
        sequencer_.refreshPlaylist();
    }

    static std::vector<std::string> captions(const TPLEditorWnd& editor) {
        std::vector<std::string> texts;
        for (int32_t line = 0; line < editor.model().lineCount(); ++line)
            texts.push_back(editor.model().rowCaption(line));
        return texts;
    }

    // Returns the first line whose caption matches, or -1 when none does.
    static int32_t lineOf(const TPLEditorWnd& editor, const std::string& caption) {
        for (int32_t line = 0; line < editor.model().lineCount(); ++line)
            if (editor.model().rowCaption(line) == caption) return line;
        return -1;
    }

    // Keys go to the viewport, the widget that has focus in the list.
    static void key(TPLEditorWnd& editor, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(editor.list().viewport(), key, modifiers);
    }

    // Declared first, so the folder is destroyed last, after everything that writes into it.
    sv::test::TempDir dir_;
    std::unique_ptr<sv::RegistryStore> store_;
    QuietSequencerView view_;
    // Registered before sequencer_ is built: members initialise in declaration order, and the
    // sequencer takes this target.
    uint32_t target_ = sv::registerWindowTarget();
    Sequencer sequencer_{target_, view_};
    std::unique_ptr<PlaylistEditors> editors_;
};

TEST_F(EditorWindow, ANewEditorShowsItsBarsColumnsAndTitle) {
    TPLEditorWnd* editor = editors_->open(false, {});
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(editor->kind(), 2);
    EXPECT_TRUE(editor->IsSizeable());
    EXPECT_EQ(editor->helpTopic(), "pledit.html");
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("<New playlist>"));
    EXPECT_EQ(editor->model().lineCount(), 1);
    EXPECT_EQ(plGetRec(editor->model().playlist(), 0)->flags, 0x10404);

    EXPECT_TRUE(editor->saveAsButton().isEnabled());
    EXPECT_FALSE(editor->arrangeButton().isEnabled());
    EXPECT_FALSE(editor->findCurrentButton().isEnabled());  // an owned playlist has no current line
    EXPECT_EQ(editor->saveAsButton().Caption(), QStringLiteral("Save as..."));
    EXPECT_EQ(editor->searchLabel().Caption(), QStringLiteral("Quick search:"));

    const QHeaderView& header = *editor->list().header();
    // Default widths of the nine columns, checked against the header before anything is stored.
    const int widths[] = {300, 70, 170, 100, 150, 150, 150, 50, 50};
    const char* titles[] = {"Name",   "Time",  "Format", "Size",   "Title",
                            "Artist", "Album", "Year",   "Track #"};
    ASSERT_EQ(header.count(), 9);
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(header.sectionSize(column), widths[column]) << column;
        EXPECT_EQ(editor->list().model()->headerData(column, Qt::Horizontal).toString(),
                  QString::fromLatin1(titles[column]));
    }
    // Clicking a header does nothing and sorting is off, so row order always stays the playlist's
    // line order.
    EXPECT_FALSE(header.sectionsClickable());
    EXPECT_FALSE(editor->list().isSortingEnabled());

    // The bottom bar: label and field share its width but the button's
    // caption and 24 pixels; the button takes the rest. The list fills the
    // space between the bars.
    const int bar = editor->list().parentWidget()->width();
    const QRect button = editor->findCurrentButton().geometry();
    const int caption = editor->findCurrentButton().fontMetrics().horizontalAdvance(
        editor->findCurrentButton().Caption());
    EXPECT_LE(editor->searchField().geometry().right(), bar - caption - 24);
    EXPECT_GE(button.width(), caption);
    EXPECT_GT(editor->searchField().width(), 100);
    EXPECT_LT(editor->list().geometry().bottom(), editor->searchField().geometry().top());
    EXPECT_GT(editor->list().geometry().top(), editor->saveAsButton().geometry().bottom());
    delete editor;
}

TEST_F(EditorWindow, ChangedColumnWidthsAreStoredAndComeBackWithTheEditorNumber) {
    TPLEditorWnd* editor = editors_->open(false, {});
    const int32_t number = editor->model().editorNumber();
    // Column 2 is the only width changed, so it should be the only one written when the window
    // closes.
    editor->list().setColumnWidth(2, 222);
    delete editor;
    const std::string key(sv::controls::kWindowPositionKey);
    // Keys are "editor<number>_col<column>"; for editor 0 and column 2 that is "editor0_col2".
    const std::string prefix = "editor" + std::to_string(number) + "_col";
    EXPECT_EQ(store_->readInteger(key, prefix + "2"), 222);
    // Unchanged widths are not written: they keep following the default.
    EXPECT_FALSE(store_->readInteger(key, prefix + "0").has_value());
    EXPECT_FALSE(store_->readInteger(key, prefix + "8").has_value());

    // The freed number is the lowest free one again, so the new window finds the stored width
    // under the same key.
    editor = editors_->open(false, {});
    EXPECT_EQ(editor->model().editorNumber(), number);
    EXPECT_EQ(editor->list().columnWidth(2), 222);
    EXPECT_EQ(editor->list().columnWidth(1), 70);
    delete editor;
}

TEST_F(EditorWindow, RowsShowIndentIconsAndTheCurrentRowAndTheFindCurrentButtonFollowsIt) {
    makeCurrent(nested());
    sequencer_.selectFile(4, 1);
    TPLEditorWnd* editor = editors_->open(true, {});
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_FALSE(editor->model().ownsPlaylist());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Saturday mix"));
    EXPECT_TRUE(editor->findCurrentButton().isEnabled());

    const QAbstractItemModel& rows = *editor->list().model();
    ASSERT_EQ(rows.rowCount(), 7);
    EXPECT_EQ(rows.index(0, 0).data(kIconRole).toInt(), 8);  // the current playlist
    EXPECT_EQ(rows.index(2, 0).data(kLevelRole).toInt(), 2);
    EXPECT_TRUE(rows.index(4, 0).data(kCurrentRowRole).toBool());
    EXPECT_FALSE(rows.index(5, 0).data(kCurrentRowRole).toBool());

    // The current line moves: the rows and the button follow.
    sequencer_.selectFile(6, 1);
    EXPECT_FALSE(rows.index(4, 0).data(kCurrentRowRole).toBool());
    EXPECT_TRUE(rows.index(6, 0).data(kCurrentRowRole).toBool());
    EXPECT_TRUE(editor->findCurrentButton().isEnabled());
    QTest::mouseClick(&editor->findCurrentButton(), Qt::LeftButton);
    EXPECT_EQ(editor->model().selection(), std::vector<int32_t>{6});

    // Detached (a new current playlist comes), the editor owns a copy and
    // has no current line.
    editors_->set().detachAll();
    EXPECT_TRUE(editor->model().ownsPlaylist());
    EXPECT_FALSE(editor->findCurrentButton().isEnabled());
    EXPECT_EQ(editor->list().model()->index(0, 0).data(kIconRole).toInt(),
              editorIconFor(0, kRoot, false));
    delete editor;
}

// A nested playlist (group ⊃ folder ⊃ playlist file) with the current row
// marked, in the default skin: build/screenshots/playlist_editor.png.
TEST_F(EditorWindow, ScreenshotOfANestedPlaylistWithItsCurrentRow) {
    makeCurrent(nested());
    sequencer_.selectFile(4, 1);
    TPLEditorWnd* editor = editors_->open(true, {});
    ASSERT_NE(editor, nullptr);
    editor->resize(760, 300);
    editor->model().selectOnly(5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QTest::qWait(50);
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(editor->grab().save(folder + "/playlist_editor.png"));
    delete editor;
}

TEST_F(EditorWindow, TheContextMenuOffersWhatTheFirstSelectedRowAllows) {
    TPLEditorWnd& editor = ownedEditor(nested());
    struct Case {
        int32_t row;
        const char* text;
    };
    // Each menu line is "name###caption|command", and an empty line between two of them makes a
    // separator.
    const Case cases[] = {
        // Line 0: no file information, no Delete, and no separator at the end.
        {0,
         "PlDesc###(F2) Description...|desc\nPlPlay###(Enter) Play|play\n\n"
         "PlAdd###Add|\\add"},
        // A group: Add between two separators.
        {1,
         "PlDesc###(F2) Description...|desc\nPlPlay###(Enter) Play|play\n\n"
         "PlAdd###Add|\\add\n\nPlDelete###(Del) Delete|del"},
        // A file: file information, and one separator, never two in a row.
        {4,
         "PlDesc###(F2) Description...|desc\nPlFileInfo###(F3) File info...|info\n"
         "PlPlay###(Enter) Play|play\n\nPlDelete###(Del) Delete|del"},
    };
    for (const Case& c : cases) {
        editor.model().selectOnly(c.row);
        EXPECT_EQ(editor.contextMenuText(), QString::fromUtf8(c.text)) << c.row;
    }
    // The Add submenu is built on its own; only its start and end are checked.
    const QString add = editor.addMenuText();
    EXPECT_TRUE(
        add.startsWith(QStringLiteral("PlAddFile###(Ins) File...|add_file\n"
                                      "PlAddDir###(Shift-Ins) Directory...|add_dir\n\n")));
    EXPECT_TRUE(
        add.endsWith(QStringLiteral("Recent###Recent|\\add_recent\n"
                                    "Favorites###Favorites|\\add_fav\n\n"
                                    "PlAddGroup###(Ctrl-Ins) New group|add_group")));
    // Three newlines in a row would mean two separators back to back.
    EXPECT_FALSE(add.contains(QStringLiteral("\n\n\n")));
}

TEST_F(EditorWindow, KeysDeleteAddGroupsAndFilesAndShowFileInformation) {
    TPLEditorWnd& editor = ownedEditor(nested());
    editor.list().setFocus();

    // Del keeps line 0.
    editor.model().selectOnly(0);
    key(editor, Qt::Key_Delete);
    EXPECT_EQ(editor.model().lineCount(), 7);
    EXPECT_FALSE(editor.model().modified());

    // Ctrl+Ins on a group: a new group as its first child.
    editor.model().selectOnly(1);
    key(editor, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(editor.model().rowCaption(2), "New group");
    EXPECT_EQ(plGetRec(editor.model().playlist(), 2)->level, 2);
    EXPECT_TRUE(editor.model().modified());
    EXPECT_EQ(editor.list().selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(editor.list().currentIndex().row(), 2);

    // Ins: the open dialog's files go before a file row; Shift+Ins a folder.
    using sv::dialogs::ScriptedDialog;
    editor.model().selectOnly(lineOf(editor, "Night drive"));
    sv::dialogs::scriptAnswer(ScriptedDialog::openDialog,
                              {true, {QString::fromStdString(file("first.wav"))}, 0, 2});
    key(editor, Qt::Key_Insert);
    EXPECT_EQ(sv::dialogs::scriptedAnswerCount(ScriptedDialog::openDialog), 0);
    ASSERT_EQ(editor.model().lineCount(), 9);
    EXPECT_EQ(plGetName(editor.model().playlist(), 7), file("first.wav"));
    EXPECT_EQ(editor.model().rowCaption(8), "Night drive");
    fs::create_directories(file("More"));
    sv::test::writeFile(file("More/inside.m3u"), "inside.wav\n");
    sv::dialogs::scriptAnswer(ScriptedDialog::folderChooser,
                              {true, {QString::fromStdString(file("More"))}, 0, 1});
    sv::PlaylistPtr expected(createPlaylist(0));
    // The same folder is expanded into a scratch list, so the count matches whatever plAddFile
    // makes of More, the inside.m3u entries included.
    plAddFile(expected.get(), file("More").c_str(), 0);
    key(editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(sv::dialogs::scriptedAnswerCount(ScriptedDialog::folderChooser), 0);
    EXPECT_EQ(editor.model().lineCount(), 9 + plGetCount(expected.get()));

    // F3: file information for a file row only.
    std::vector<std::string> shown;
    // The hook records the path instead of showing a window. Only the file row adds one; the group
    // adds nothing.
    setEditorFileInfoHook([&](const std::string& path) { shown.push_back(path); });
    editor.model().selectOnly(1);
    key(editor, Qt::Key_F3);
    editor.model().selectOnly(lineOf(editor, "Encore"));
    key(editor, Qt::Key_F3);
    EXPECT_EQ(shown, std::vector<std::string>{file("Albums/encore.wav")});

    // Del on a branch takes its sub-tree: Evening and its six lines.
    const int32_t before = editor.model().lineCount();
    editor.model().selectOnly(1);
    key(editor, Qt::Key_Delete);
    EXPECT_EQ(editor.model().lineCount(), before - 6);
    EXPECT_EQ(lineOf(editor, "Encore"), -1);
    // The selection stays at index 1, the line that moved into Evening's place.
    EXPECT_EQ(editor.model().selection(), std::vector<int32_t>{1});
}

TEST_F(EditorWindow, TypingSearchesAndUpDownAndEscapeWorkOnTheSearchText) {
    TPLEditorWnd& editor = ownedEditor(nested());
    editor.list().setFocus();
    editor.model().selectOnly(0);
    QTest::keyClicks(editor.list().viewport(), QStringLiteral("en"));
    EXPECT_EQ(editor.searchField().text(), QStringLiteral("en"));
    // From row 1 down: "Evening" before "Opening" and "Encore".
    EXPECT_EQ(editor.model().selection(), std::vector<int32_t>{1});
    key(editor, Qt::Key_Down);
    EXPECT_EQ(editor.model().selection(), std::vector<int32_t>{4});
    key(editor, Qt::Key_Down);
    EXPECT_EQ(editor.model().selection(), std::vector<int32_t>{5});
    key(editor, Qt::Key_Up);
    EXPECT_EQ(editor.model().selection(), std::vector<int32_t>{4});
    EXPECT_EQ(editor.list().currentIndex().row(), 4);

    // Escape clears the text and is consumed: the window stays.
    QPointer<TPLEditorWnd> alive(&editor);
    key(editor, Qt::Key_Escape);
    EXPECT_TRUE(editor.searchField().text().isEmpty());
    QApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(editor.isVisible());
    // Without text Up and Down move in the list again.
    key(editor, Qt::Key_Down);
    EXPECT_EQ(editor.list().currentIndex().row(), 5);
}

TEST_F(EditorWindow, F2EditsAGroupsOwnDescriptionInPlaceBesideItsIcon) {
    TPLEditorWnd& editor = ownedEditor(nested());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.list().setFocus();
    // The description is edited here, not the file name, so the editor opens on "Live at the
    // Harbour".
    editor.model().selectOnly(3);  // live.m3u, level 3
    key(editor, Qt::Key_F2);
    sv::dialogs::TInplaceEditWnd* inplace = sv::dialogs::TInplaceEditWnd::current();
    ASSERT_NE(inplace, nullptr);
    const QRect row = editor.list().visualRect(editor.list().model()->index(3, 0));
    const QPoint left = editor.list().viewport()->mapToGlobal(row.topLeft());
    // The editor's 1-pixel frame stands round the place it was given.
    EXPECT_EQ(inplace->geometry().left() + 1, left.x() + 3 * 10 + 23);
    EXPECT_EQ(inplace->editor().text(), QStringLiteral("Live at the Harbour"));
    QTest::keyClick(&inplace->editor(), Qt::Key_Escape);
    QApplication::processEvents();

    editor.model().selectOnly(1);  // the group, no name
    key(editor, Qt::Key_F2);
    inplace = sv::dialogs::TInplaceEditWnd::current();
    ASSERT_NE(inplace, nullptr);
    inplace->editor().setText(QStringLiteral("Morning"));
    QTest::keyClick(&inplace->editor(), Qt::Key_Return);
    QApplication::processEvents();
    // Return stores the text as the group's description. The caption and the list's display data
    // both show it.
    EXPECT_EQ(editor.model().rowCaption(1), "Morning");
    EXPECT_EQ(editor.list().model()->index(1, 0).data().toString(), QStringLiteral("Morning"));
}

// Answers the next message box with `result` once it shows.
void answerNextMessageBox(int result, QString* text = nullptr) {
    QTimer::singleShot(0, [result, text] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<sv::dialogs::TMsgDlg*>(widget);
            if (!box || !box->isVisible()) continue;
            if (text) *text = box->textLabel().text();
            box->setModalResult(result);
            return;
        }
    });
}

TEST_F(EditorWindow, ClosingAModifiedEditorAsksCancelKeepsNoClosesYesSaves) {
    TPLEditorWnd& editor = ownedEditor(nested());
    QPointer<TPLEditorWnd> window(&editor);
    editor.model().selectOnly(6);
    editor.model().deleteSelected();
    ASSERT_TRUE(editor.model().modified());

    QString asked;
    answerNextMessageBox(kAnswerCancel, &asked);
    editor.close();
    EXPECT_EQ(asked, QStringLiteral("Save changes to Saturday mix?"));
    QApplication::processEvents();
    // Cancel refuses the close, so the window is neither hidden nor deleted.
    ASSERT_TRUE(window);
    EXPECT_TRUE(editor.isVisible());

    // Yes: line 0 names an .s3u file, saved under it without a dialog.
    answerNextMessageBox(kAnswerYes);
    editor.close();
    // The window deletes itself later, so deferred deletes are run before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(fs::exists(file("mix.s3u")));

    // No: closes without saving.
    TPLEditorWnd& second = ownedEditor(nested());
    QPointer<TPLEditorWnd> other(&second);
    second.model().selectOnly(6);
    second.model().deleteSelected();
    // The first part wrote mix.s3u. Removing it means the check below shows that No wrote nothing.
    fs::remove(file("mix.s3u"));
    answerNextMessageBox(kAnswerNo);
    second.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(other);
    EXPECT_FALSE(fs::exists(file("mix.s3u")));
}

TEST_F(EditorWindow, SaveAsAsksForAFileAndAFailedSaveKeepsModified) {
    TPLEditorWnd& editor = ownedEditor(nested());
    editor.model().selectOnly(6);
    editor.model().deleteSelected();
    using sv::dialogs::ScriptedDialog;
    sv::dialogs::scriptAnswer(ScriptedDialog::saveDialog,
                              {true, {QString::fromStdString(file("no/such/folder/x.s3u"))}, 0, 1});
    // The folder does not exist, so the save fails and shows a message box; it is answered OK.
    answerNextMessageBox(kAnswerOK);
    EXPECT_FALSE(editor.save(true));
    EXPECT_TRUE(editor.model().modified());

    sv::dialogs::scriptAnswer(ScriptedDialog::saveDialog,
                              {true, {QString::fromStdString(file("saved.s3u"))}, 0, 1});
    QTest::mouseClick(&editor.saveAsButton(), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(file("saved.s3u")));
    EXPECT_FALSE(editor.model().modified());
    EXPECT_EQ(plGetName(editor.model().playlist(), 0), file("saved.s3u"));
}

// ---- drags and drops ---------------------------------------------------------------

// A drop on `row` of `target`'s list, in its lower half, `x` pixels in.
bool dropOn(TPLEditorWnd& target, const QMimeData& mime, int row, int x,
            Qt::KeyboardModifiers modifiers = {}) {
    const QRect rect = target.list().visualRect(target.list().model()->index(row, 0));
    // Two pixels above the row's bottom edge is in its lower half, so the row itself, not the one
    // before it, anchors the drop.
    const QPointF at(x, rect.bottom() - 2);
    // Qt delivers moves and the drop to the widget that accepted the enter.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime,
                          Qt::LeftButton, modifiers);
    QApplication::sendEvent(target.list().viewport(), &enter);
    // An enter that is refused gets no drop, just as in a real drag.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton,
                    modifiers);
    QApplication::sendEvent(target.list().viewport(), &drop);
    return drop.isAccepted();
}

TEST_F(EditorWindow, LinesDroppedFromAnotherEditorAreCopiedOrWithCtrlMoved) {
    TPLEditorWnd& source = ownedEditor(nested());
    TPLEditorWnd& target =
        ownedEditor({{0, kRoot, file("other.s3u"), "Other"}, {1, 0, file("x.wav"), "X"}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    source.model().selectOnly(6);  // Night drive
    std::unique_ptr<QMimeData> mime(source.dragMimeData());

    // x 14 gives (14 - 4) / 10 = level 1 after X. Without a modifier, lines from another editor
    // are copied.
    ASSERT_TRUE(dropOn(target, *mime, 1, 14));
    EXPECT_EQ(captions(target), (std::vector<std::string>{"Other", "X", "Night drive"}));
    EXPECT_EQ(source.model().lineCount(), 7);  // copied
    EXPECT_EQ(target.model().selection(), std::vector<int32_t>{2});

    source.model().selectOnly(4);  // Opening
    mime.reset(source.dragMimeData());
    ASSERT_TRUE(dropOn(target, *mime, 0, 14, Qt::ControlModifier));
    EXPECT_EQ(captions(target), (std::vector<std::string>{"Other", "Opening", "X", "Night drive"}));
    EXPECT_EQ(source.model().lineCount(), 6);  // moved
}

TEST_F(EditorWindow, ADropWithinAnEditorMovesAndOntoItsOwnSubTreeDoesNothing) {
    TPLEditorWnd& editor = ownedEditor(nested());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.model().selectOnly(1);  // Evening and everything under it
    std::unique_ptr<QMimeData> mime(editor.dragMimeData());
    // Row 3 lies inside Evening's own sub-tree, so the enter or the drop is refused and nothing
    // changes.
    EXPECT_FALSE(dropOn(editor, *mime, 3, 14));
    EXPECT_EQ(editor.model().lineCount(), 7);
    EXPECT_FALSE(editor.model().modified());

    editor.model().selectOnly(6);  // Night drive, before Evening
    mime.reset(editor.dragMimeData());
    ASSERT_TRUE(dropOn(editor, *mime, 0, 14));
    EXPECT_EQ(captions(editor),
              (std::vector<std::string>{"Saturday mix", "Night drive", "Evening", "Albums",
                                        "Live at the Harbour", "Opening", "Encore"}));
    // With Ctrl a copy.
    editor.model().selectOnly(1);
    mime.reset(editor.dragMimeData());
    ASSERT_TRUE(dropOn(editor, *mime, 6, 14, Qt::ControlModifier));
    EXPECT_EQ(editor.model().lineCount(), 8);
}

TEST_F(EditorWindow, FilesDroppedFromOutsideAreDecodedAndForeignBlocksNameNoEditor) {
    TPLEditorWnd& editor = ownedEditor(nested());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QMimeData mime;
    const std::string spaced = file("With space.wav");
    mime.setData(QStringLiteral("text/uri-list"),
                 QUrl::fromLocalFile(QString::fromStdString(spaced)).toEncoded() + "\r\n");
    // The URL is percent-encoded, so the check below shows the drop decodes %20 back to a space.
    ASSERT_TRUE(mime.data(QStringLiteral("text/uri-list")).contains("%20"));
    ASSERT_TRUE(dropOn(editor, mime, 6, 14));
    EXPECT_EQ(plGetName(editor.model().playlist(), 7), spaced);
    EXPECT_EQ(plGetRec(editor.model().playlist(), 7)->level, 1);

    // A private block with another process's token is no editor's: without
    // file names nothing is dropped.
    editor.model().selectOnly(6);
    std::unique_ptr<QMimeData> ours(editor.dragMimeData());
    QByteArray block = ours->data(QString::fromLatin1(sv::controls::kPrivateDataMime));
    ASSERT_EQ(block.size(), 20);
    // One byte of the 20-byte block is altered, so the block no longer decodes to an editor of
    // this process.
    block[12] = char(block[12] ^ 0x5A);
    QMimeData forged;
    forged.setData(QString::fromLatin1(sv::controls::kPrivateDataMime), block);
    const int32_t before = editor.model().lineCount();
    EXPECT_FALSE(dropOn(editor, forged, 2, 14));
    EXPECT_EQ(editor.model().lineCount(), before);
}

TEST_F(EditorWindow, ADragStartsPastThreePixelsWithTheNamesAndThePrivateBlock) {
    TPLEditorWnd& editor = ownedEditor(nested());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    std::unique_ptr<QMimeData> dragged;
    Qt::DropActions offered;
    // The runner stands in for running the drag. It copies every format, because the drag's own
    // mime data does not outlive the drag.
    TPLEditorWnd::dragRunner() = [&](QDrag& drag, Qt::DropActions actions) {
        dragged.reset(new QMimeData);
        for (const QString& format : drag.mimeData()->formats())
            dragged->setData(format, drag.mimeData()->data(format));
        offered = actions;
    };
    QWidget* viewport = editor.list().viewport();
    const QPoint at = editor.list().visualRect(editor.list().model()->index(4, 0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    // A move of 3 pixels in each direction stays within the threshold, so no drag starts.
    QMouseEvent small(QEvent::MouseMove, at + QPoint(3, -3), viewport->mapToGlobal(at),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &small);
    EXPECT_FALSE(dragged);
    // 4 pixels down is past the threshold, and the runner is called.
    QMouseEvent past(QEvent::MouseMove, at + QPoint(0, 4), viewport->mapToGlobal(at), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &past);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(0, 4));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const QList<QUrl> urls = dragged->urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.front().toLocalFile().toStdString(), file("Albums/opening.wav"));
    const QByteArray block = dragged->data(QString::fromLatin1(sv::controls::kPrivateDataMime));
    // The private block carries the source editor's drag id, the registry's list token and the
    // first selected line.
    const auto record = sv::controls::decodeEditorDragRecord(
        std::span(reinterpret_cast<const std::byte*>(block.constData()), size_t(block.size())));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->editorId, editor.dragId());
    EXPECT_EQ(record->listId, EditorRegistry::instance().listToken());
    EXPECT_EQ(record->firstSelected, 4);
}

TEST_F(EditorWindow, LinesDroppedOnTheMainWindowPlayThroughTheEditorRegistry) {
    TPLEditorWnd& editor = ownedEditor(nested());
    // The registry finds the window by the drag id alone; that window is what answers for lines
    // dropped on the main window.
    DraggedLinesSource* source = EditorRegistry::instance().find(editor.dragId());
    ASSERT_EQ(source, static_cast<DraggedLinesSource*>(&editor));
    EXPECT_TRUE(source->isLinePlayable(6));
    EXPECT_FALSE(source->isLinePlayable(7));
    EXPECT_FALSE(source->isLinePlayable(-1));
    source->playLine(6);
    // The editor's playlist became the current one, with the line chosen.
    EXPECT_FALSE(editor.model().ownsPlaylist());
    EXPECT_EQ(plGetCount(sequencer_.playlist()), 7);
    EXPECT_EQ(sequencer_.curFileN(), 6);
    EXPECT_EQ(editor.model().selection(), std::vector<int32_t>{6});
}

TEST_F(EditorWindow, TheCommandsFactoryOpensNewPathAndCurrentPlaylistEditors) {
    sv::test::writeFile(file("road.m3u"), "one.wav\ntwo.wav\n");
    makeCurrent(nested());
    ToolWindows& tools = ToolWindows::instance();
    // Opening a path gives an owned copy of the file, and opening the current playlist shares the
    // sequencer's lines.
    ASSERT_TRUE(tools.openPlaylistEditor(false, file("road.m3u")));
    ASSERT_TRUE(tools.openPlaylistEditor(true, {}));
    ASSERT_TRUE(tools.openPlaylistEditor(false, {}));
    const std::vector<TPLEditorWnd*> open = editors_->windows();
    ASSERT_EQ(open.size(), 3u);
    // Each its own number, the lowest free.
    EXPECT_EQ(open[0]->model().editorNumber(), 0);
    EXPECT_EQ(open[1]->model().editorNumber(), 1);
    EXPECT_EQ(open[2]->model().editorNumber(), 2);

    EXPECT_TRUE(open[0]->model().ownsPlaylist());
    EXPECT_EQ(plGetName(open[0]->model().playlist(), 0), file("road.m3u"));
    EXPECT_EQ(plGetRec(open[0]->model().playlist(), 0)->flags, 0x10404);
    EXPECT_EQ(open[0]->model().lineCount(), 3);
    EXPECT_EQ(open[0]->windowTitle().toStdString(), open[0]->model().rowCaption(0));
    EXPECT_FALSE(open[1]->model().ownsPlaylist());
    EXPECT_EQ(open[1]->windowTitle(), QStringLiteral("Saturday mix"));
    EXPECT_EQ(open[2]->windowTitle(), QStringLiteral("<New playlist>"));
    for (TPLEditorWnd* editor : open) EXPECT_TRUE(editor->isVisible());

    // Two editors on the current playlist share its rows; each keeps its
    // own selection.
    ASSERT_TRUE(tools.openPlaylistEditor(true, {}));
    TPLEditorWnd* twin = editors_->windows().back();
    // Both editors on the current playlist show the same row model. Only the selection models are
    // their own.
    EXPECT_EQ(twin->list().model(), open[1]->list().model());
    open[1]->model().selectOnly(2);
    twin->model().selectOnly(5);
    open[1]->model().selectOnly(6);
    open[1]->model().deleteSelected();
    EXPECT_EQ(twin->list().model()->rowCount(), 6);
    EXPECT_TRUE(twin->model().modified());
    EXPECT_EQ(twin->list().selectionModel()->selectedRows().front().row(), 5);
}

TEST_F(EditorWindow, EditorsAreSavedAtShutdownAndComeBackAtStartUp) {
    makeCurrent(nested());
    TPLEditorWnd& owned = ownedEditor(nested());
    // The geometry is set before the save, so the restored window must match it exactly.
    owned.setGeometry(120, 90, 640, 320);
    owned.model().selectOnly(6);
    owned.model().deleteSelected();  // modified
    owned.model().selectOnly(3);
    TPLEditorWnd* current = editors_->open(true, {});
    current->setGeometry(200, 150, 500, 260);
    // Rolled up after its size was set, so the 260 height is kept apart as the normal height.
    current->toggleRollup();
    current->model().selectOnly(2);
    // A damaged file of an earlier run is skipped, and stays.
    fs::create_directories(file("editors"));
    // A file with the right leading magic but a damaged record. restoreAll must skip it, and
    // saveAll must leave it.
    sv::test::writeFile(file("editors/00000007"), "SVED0002 a damaged state");
    ASSERT_TRUE(editors_->saveAll());
    EXPECT_TRUE(fs::exists(file("editors/00000007")));
    // Destroying the set closes the windows, so restoreAll below rebuilds them from the files
    // alone.
    editors_.reset();

    editors_ = std::make_unique<PlaylistEditors>(sequencer_, file("editors"));
    editors_->restoreAll();
    const std::vector<TPLEditorWnd*> back = editors_->windows();
    ASSERT_EQ(back.size(), 2u);
    // The restore order is not relied on: the owned editor is picked out by ownsPlaylist.
    const TPLEditorWnd& first = back[0]->model().ownsPlaylist() ? *back[0] : *back[1];
    const TPLEditorWnd& second = back[0]->model().ownsPlaylist() ? *back[1] : *back[0];
    EXPECT_EQ(first.geometry(), QRect(120, 90, 640, 320));
    EXPECT_EQ(captions(first),
              (std::vector<std::string>{"Saturday mix", "Evening", "Albums", "Live at the Harbour",
                                        "Opening", "Encore"}));
    EXPECT_TRUE(first.model().modified());
    EXPECT_EQ(first.model().selection(), std::vector<int32_t>{3});
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Saturday mix"));
    EXPECT_FALSE(second.model().ownsPlaylist());
    EXPECT_EQ(second.model().playlist(), sequencer_.playlist());
    EXPECT_TRUE(second.isRolledUp());
    EXPECT_EQ(second.normalHeight(), 260);
    EXPECT_EQ(second.model().selection(), std::vector<int32_t>{2});
    EXPECT_TRUE(fs::exists(file("editors/00000007")));
}

TEST_F(EditorWindow, ADoubleClickPlaysTheLineFromTheCurrentPlaylist) {
    TPLEditorWnd& editor = ownedEditor(nested());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QWidget* viewport = editor.list().viewport();
    const QPoint at = editor.list().visualRect(editor.list().model()->index(5, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    ASSERT_EQ(editor.model().selection(), std::vector<int32_t>{5});
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_FALSE(editor.model().ownsPlaylist());
    EXPECT_EQ(plGetCount(sequencer_.playlist()), 7);
    EXPECT_EQ(sequencer_.curFileN(), 5);
    EXPECT_EQ(editor.model().currentLine(), 5);
    EXPECT_TRUE(editor.findCurrentButton().isEnabled());
}

// An information answer (7024) as the editor's own message target delivers it.
EngineMessage answerFor(const std::string& name, const std::string& desc, int32_t tag,
                        int32_t index) {
    // The whole fileInfoRec is zeroed first. strncpy with size - 1 then keeps the last byte as a
    // terminator. The tag routes the answer to one editor, and index names the line.
    auto answer = std::make_unique<fileInfoRec>();
    std::memset(answer.get(), 0, sizeof(fileInfoRec));
    std::strncpy(answer->fileName, name.c_str(), sizeof answer->fileName - 1);
    std::strncpy(answer->desc, desc.c_str(), sizeof answer->desc - 1);
    answer->playlist = tag;
    answer->index = index;
    EngineMessage message;
    message.number = RE_File_Info;
    const auto* bytes = reinterpret_cast<const uint8_t*>(answer.get());
    // The block carries the record's raw bytes, the same size as fileInfoRec.
    message.block.assign(bytes, bytes + sizeof(fileInfoRec));
    return message;
}

TEST_F(EditorWindow, InformationAnswersRenameRowsAndTheTitleAndShortBlocksAreIgnored) {
    TPLEditorWnd& editor = ownedEditor(nested());
    const int32_t tag = editor.model().queryTag();
    EngineMessage shortBlock = answerFor(file("night.wav"), "Too short", tag, 6);
    // Cut to 100 bytes, the block is shorter than the record, and the handler must not read it.
    shortBlock.block.resize(100);
    editor.handleEngineMessage(shortBlock);
    EXPECT_EQ(editor.model().rowCaption(6), "Night drive");

    editor.handleEngineMessage(answerFor(file("night.wav"), "Night ride", tag, 6));
    EXPECT_EQ(editor.list().model()->index(6, 0).data().toString(), QStringLiteral("Night ride"));
    editor.handleEngineMessage(answerFor(file("mix.s3u"), "Sunday mix", tag, 0));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Sunday mix"));
}

TEST_F(EditorWindow, TheDropMarkFollowsTheDragAndGoesWhenItLeaves) {
    TPLEditorWnd& editor = ownedEditor(nested());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), "file:///tmp/x.wav\r\n");
    QWidget* viewport = editor.list().viewport();
    const QRect row3 = editor.list().visualRect(editor.list().model()->index(3, 0));
    // Over live.m3u (level 3, a branch) far to the right: level 4 at most.
    QDragEnterEvent enter(QPoint(200, row3.bottom() - 2), Qt::CopyAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(editor.model().dropMark(), (DropPosition{3, 4}));
    const QRect mark = editor.list().dropMarkRect(3, 4);
    // The mark starts at 4 levels × 10 pixels plus 4, that is 44 pixels, and is 6 pixels high.
    EXPECT_EQ(mark.left(), 4 * 10 + 4);
    EXPECT_EQ(mark.height(), 6);
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    // Leaving clears the mark, so dropMark() is no longer valid.
    EXPECT_FALSE(editor.model().dropMark().valid());
}

TEST_F(EditorWindow, ADragWithinSixteenPixelsOfAnEdgeScrollsTheList) {
    std::vector<Line> lines{{0, kRoot, file("long.s3u"), "Long"}};
    for (int i = 1; i < 60; ++i) lines.push_back({1, 0, file(std::to_string(i) + ".wav"), "Song"});
    TPLEditorWnd& editor = ownedEditor(lines);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QScrollBar& bar = *editor.list().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), "file:///tmp/x.wav\r\n");
    QWidget* viewport = editor.list().viewport();
    const auto dragAt = [&](int y) {
        QDragEnterEvent enter(QPoint(20, y), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
    };
    // Five pixels from the bottom is inside the 16-pixel edge, and one enter scrolls down one
    // step.
    dragAt(viewport->height() - 5);
    EXPECT_EQ(bar.value(), 1);
    dragAt(viewport->height() / 2);
    EXPECT_EQ(bar.value(), 1);
    // Three pixels from the top scrolls back up one step, to 0.
    dragAt(3);
    EXPECT_EQ(bar.value(), 0);
}

}  // namespace

TEST_F(EditorWindow, ALongListComesBackWithItsTopRowAndSelection) {
    std::vector<Line> lines{{0, kRoot, file("long.s3u"), "Long list"}};
    for (int i = 1; i < 300; ++i)
        lines.push_back(
            {1, 0, file("song" + std::to_string(i) + ".wav"), "Song " + std::to_string(i)});
    TPLEditorWnd& editor = ownedEditor(lines);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The top row far from the selection, so each of the two must come back
    // on its own.
    editor.model().selectOnly(250);
    editor.list().scrollTo(editor.list().model()->index(40, 0), QAbstractItemView::PositionAtTop);
    // The row under the viewport's top-left corner is the top row the restore must bring back.
    const int top = editor.list().indexAt(QPoint(1, 1)).row();
    ASSERT_GT(top, 20);
    ASSERT_TRUE(editors_->saveAll());
    editors_.reset();

    editors_ = std::make_unique<PlaylistEditors>(sequencer_, file("editors"));
    // The files saved above are the only source for the restored window.
    editors_->restoreAll();
    ASSERT_EQ(editors_->windows().size(), 1u);
    TPLEditorWnd& back = *editors_->windows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&back));
    EXPECT_EQ(back.model().selection(), std::vector<int32_t>{250});
    EXPECT_EQ(back.list().indexAt(QPoint(1, 1)).row(), top);
}
