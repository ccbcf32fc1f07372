// Window translation by object name from a window's ".lng" file.
#include "app/controls/loc_window.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <cstdlib>
#include <filesystem>

#include "app/core/localize.h"
#include "tests/support/temp_dir.h"
#include "tests/support/without_root.h"

namespace sv::controls {
namespace {

namespace fs = std::filesystem;

void ensureApplication() {
    // The argument count and argument list are static because QApplication keeps references to
    // them for as long as it lives.
    static int argc = 1;
    static char name[] = "app_language_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    // The overwrite flag is 0, so a platform already chosen in the environment is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);  // never destroyed, as in the other window tests
}

// As a base class, Application is built before Form's members, so QApplication exists before the
// QWidget member is constructed.
struct Application {
    Application() { ensureApplication(); }
};

// A small settings window as a designer would lay it out.
struct Form : Application {
    Form() {
        window.setObjectName("TestWnd");
        window.setWindowTitle("Test window");
        label = make<QLabel>("label1", "Hello");
        // Text with no letters, used to show that such text is never looked up.
        time = make<QLabel>("time", "--:--");
        ok = make<QPushButton>("ok", "OK");
        ok->setToolTip("Accept it");
        group = make<QGroupBox>("group");
        group->setTitle("Options");
        mode = make<QComboBox>("mode");
        mode->addItems({"Fast", "Slow"});
        mode->setCurrentIndex(1);
        pager = make<QWidget>("pager");
        // Entries in the form "caption|page", of which only the caption part is translated.
        pager->setProperty("entries", QStringList{"General|general", "Keys|keys"});
        unnamed = new QLabel("Nameless", &window);
        status = make<QLabel>("status", "Playing");
        // Marked as not localizable, so translation skips it.
        status->setProperty("localizable", false);
    }
    template <class Widget, class... Args>
    Widget* make(const char* name, Args&&... args) {
        // The window is passed as the last constructor argument, so it owns the widget.
        auto* widget = new Widget(std::forward<Args>(args)..., &window);
        widget->setObjectName(name);
        return widget;
    }

    QWidget window;
    QLabel* label;
    QLabel* time;
    QPushButton* ok;
    QGroupBox* group;
    QComboBox* mode;
    QWidget* pager;
    QLabel* unnamed;
    QLabel* status;
};

TEST(TranslateWindow, EntriesReplaceTextsAndMissingKeysAreAppendedAtOnce) {
    test::TempDir dir;
    const std::string path = dir.file("TestWnd.lng");
    test::writeFile(path,
                    "TestWnd=Тестовое окно\r\n"
                    "label1=Привет\r\n"
                    "ok=Да\r\n"
                    "mode[0]=Быстро\r\n"
                    "mode[1]=Медленно\r\n"
                    "pager[0]=Общие");
    Form form;
    // The ".lng" file is read as key=value lines, where the key is the object name, or name[index]
    // for items and entries.
    ASSERT_TRUE(translateWindow(form.window, path, "ru"));
    EXPECT_EQ(form.window.windowTitle(), "Тестовое окно");
    EXPECT_EQ(form.label->text(), "Привет");
    EXPECT_EQ(form.ok->text(), "Да");
    EXPECT_EQ(form.ok->toolTip(), "Accept it");
    EXPECT_EQ(form.group->title(), "Options");
    EXPECT_EQ(form.mode->itemText(0), "Быстро");
    EXPECT_EQ(form.mode->itemText(1), "Медленно");
    // Replacing item texts keeps the selected index.
    EXPECT_EQ(form.mode->currentIndex(), 1);
    EXPECT_EQ(form.pager->property("entries").toStringList(),
              (QStringList{"Общие|general", "Keys|keys"}));
    EXPECT_EQ(form.time->text(), "--:--");
    // The file gains what it lacked, in creation order; the letterless time
    // and the nameless and the program's own labels are not looked up.
    EXPECT_EQ(test::readFile(path),
              "TestWnd=Тестовое окно\r\nlabel1=Привет\r\nok=Да\r\nmode[0]=Быстро\r\n"
              "mode[1]=Медленно\r\npager[0]=Общие\r\n"
              "ok.Hint=Accept it\r\ngroup=Options\r\npager[1]=Keys\r\n");

    // A second window of the class finds the additions and adds nothing.
    const std::string extended = test::readFile(path);
    // A fresh form with the same object names reads the extended file.
    Form again;
    ASSERT_TRUE(translateWindow(again.window, path, "ru"));
    EXPECT_EQ(again.group->title(), "Options");
    EXPECT_EQ(test::readFile(path), extended);
}

TEST(TranslateWindow, MissingFileLeavesTheWindowAndCreatesNothing) {
    test::TempDir dir;
    const std::string path = dir.file("TestWnd.lng");
    Form form;
    // Returns false when there is no file, and neither changes the window nor creates the file.
    EXPECT_FALSE(translateWindow(form.window, path, "en"));
    EXPECT_EQ(form.window.windowTitle(), "Test window");
    EXPECT_FALSE(fs::exists(path));
}

TEST(TranslateWindow, LegacyFileGetsAdditionsInItsCodePage) {
    test::TempDir dir;
    const std::string path = dir.file("TestWnd.lng");
    test::writeFile(path, "label1=\xCF\xF0\xE8\xE2\xE5\xF2\r\n");  // "Привет", Windows-1251
    Form form;
    form.ok->setText("Ок");
    ASSERT_TRUE(translateWindow(form.window, path, "ru"));
    EXPECT_EQ(form.label->text(), "Привет");
    const std::string file = test::readFile(path);
    // The added entry is expected in the file's single-byte encoding, not in UTF-8.
    EXPECT_NE(file.find("ok=\xCE\xEA\r\n"), std::string::npos) << file;
}

TEST(TranslateWindow, ReadOnlyFileStillTranslates) {
    test::TempDir dir;
    const std::string path = dir.file("TestWnd.lng");
    test::writeFile(path, "label1=Привет\r\n");
    // The folder stays writable; only the file is made read-only.
    chmod(dir.path().c_str(), 0755);
    chmod(path.c_str(), 0444);
    Form form;
    // Runs without root rights, because root ignores file modes. Translation must still succeed
    // and leave the file's bytes untouched.
    const test::WithoutRoot result = test::runWithoutRoot([&] {
        return translateWindow(form.window, path, "ru") && form.label->text() == "Привет" &&
               test::readFile(path) == "label1=Привет\r\n";
    });
    if (result == test::WithoutRoot::NotRun) GTEST_SKIP() << "cannot give up root's rights";
    EXPECT_EQ(result, test::WithoutRoot::Passed);
}

TEST(TranslateWindow, LocWindowTranslatesItselfOnItsFirstShow) {
    ensureApplication();
    test::TempDir dir;
    fs::create_directories(dir.path() / "en" / "windows");
    const std::string path = dir.file("en/windows/LocWindow.lng");
    test::writeFile(path, "LocWindow=Translated\r\n");
    TLocWindow window;
    window.setObjectName("LocWindow");
    window.setWindowTitle("Plain");
    // With no language chosen, the window has no file to read.
    EXPECT_EQ(window.languageFile(), "");  // no language chosen yet
    app::frontEndLanguage().setLanguage(dir.path().string(), "en", "messages.dat");
    // The path follows the pattern language home / language / "windows" / object name ".lng".
    EXPECT_EQ(window.languageFile(), path);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Translated");
    window.hide();
    window.setWindowTitle("Plain again");
    // Translation happens on the first show only, so a title changed after that survives later
    // shows.
    window.show();
    EXPECT_EQ(window.windowTitle(), "Plain again");
    // Resets the shared front-end language so that later tests start with none chosen.
    app::frontEndLanguage().setLanguage({}, "en", {});
}

}  // namespace
}  // namespace sv::controls
