// Pictures of the dialogs in the default skin for a person to judge:
// build/screenshots/message_box.png (a confirmation with Yes, No and Cancel
// and two lines of text), input_dialog.png (an edit with a snippet
// button, a drop-down list and a memo), folder_chooser.png and
// open_dialog.png (each with the open-mode row). Under Xvfb when it is installed:
// the test then runs itself again on an X server.
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <fstream>

#include "app/dialogs/file_dialog_window.h"
#include "app/dialogs/file_filter.h"
#include "app/dialogs/input_dlg.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/tests/dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace sv::dialogs::test {
namespace {

using Screenshots = Dialogs;

constexpr const char* kChildMark = "SONVEL_DIALOG_SHOTS_ON_X";

QImage shotOf(QWidget& window) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);
    return window.grab().toImage();
}

void saveShots() {
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));

    TMsgDlg box(QString::fromUtf8("Save changes to the playlist \u201cEvening\u201d?\n"
                                  "Your edits are lost otherwise."),
                3, mbYes | mbNo | mbCancel, TMsgDlg::Mode::modal);
    ASSERT_NE(box.skin(), nullptr) << "the staged dialog frame";
    const QImage message = shotOf(box);
    EXPECT_TRUE(message.save(folder + "/message_box.png"));
    EXPECT_EQ(message.size(), box.size());
    box.close();

    TInputDlg input("Edit track",
                    {"{slist:Live|+ (live)\nRemix|+ (~ remix)}Title:",
                     "{list:Blues\nJazz\nRock}Genre:", "{ml}Comment:"},
                    {"Blue in Green", "Jazz", "Recorded in one take,\nthe band in one room."});
    const QImage dialog = shotOf(input);
    EXPECT_TRUE(dialog.save(folder + "/input_dialog.png"));
    EXPECT_EQ(dialog.size(), input.size());
    input.close();

    // A music folder to look at.
    sv::test::TempDir music;
    for (const char* name : {"Albums", "Live recordings", "Podcasts", "Soundtracks"})
        QDir().mkpath(QString::fromStdString(music.file(name)));
    for (const char* name : {"evening.m3u", "road trip.pls", "favourites.m3u"})
        std::ofstream(music.file(name)) << "#EXTM3U\n";
    const QString musicPath = QString::fromStdString(music.path().string());

    TFileDialogWindow chooser(nullptr, "Open directory");
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    chooser.addOpenModeRow();
    chooser.setDirectory(musicPath);
    EXPECT_TRUE(shotOf(chooser).save(folder + "/folder_chooser.png"));
    chooser.close();

    TFileDialogWindow open(nullptr, {});
    open.setFileMode(QFileDialog::ExistingFiles);
    open.setNameFilters(parseFileFilter(
        "Playlists (*.m3u, *.s3u, *.pls, *.aap)|*.m3u;*.s3u;*.pls;*.aap|All files (*.*)|*.*"));
    open.addQuickFolderButton();
    open.addOpenModeRow();
    open.setDirectory(musicPath);
    EXPECT_TRUE(shotOf(open).save(folder + "/open_dialog.png"));
    open.close();
}

TEST_F(Screenshots, DialogsAndControlsUnderXvfb) {
    if (std::getenv(kChildMark) || access("/usr/bin/xvfb-run", X_OK) != 0) {
        saveShots();
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildMark, "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("/usr/bin/xvfb-run",
                {"-a", "-s", "-screen 0 1280x800x24", QCoreApplication::applicationFilePath(),
                 "--gtest_filter=Screenshots.DialogsAndControlsUnderXvfb"});
    ASSERT_TRUE(child.waitForFinished(90000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

}  // namespace
}  // namespace sv::dialogs::test
