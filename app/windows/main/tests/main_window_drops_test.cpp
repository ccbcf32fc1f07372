// Drops as the window receives them: the drag events Qt delivers, built
// here with their data, buttons and keys, on a plain widget that carries
// the main window's drop handling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "app/controls/drag_record.h"
#include "app/controls/editor_drag_record.h"
#include "app/core/switches.h"
#include "app/windows/main/main_window_drops.h"
#include "app/windows/tool/editor_registry.h"

namespace {

using namespace sv::app;

// Makes one QApplication per test process, on the offscreen platform so no display is needed. argc
// and argv are static because QApplication keeps referring to them for as long as it exists. The
// instance is never deleted.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_main_window_parts_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    // This must be set before the QApplication is built, since the platform plugin is chosen while
    // it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(argc, argv);
}

// One call of the open action: the paths it was given and its flags.
struct Opened {
    std::vector<std::string> paths;
    int32_t flags = -2;
};

// Each test gets a fresh plain widget carrying the drop handling, plus records of every call made
// to the three drop actions.
class Drops : public ::testing::Test {
  protected:
    Drops() {
        ensureApplication();
        window_ = std::make_unique<QWidget>();
        // The actions record an open as paths plus flags, record a selected line, and answer the
        // chooser with chooserAnswer_. The fixture keeps no pointer to the handler and reaches it
        // only through events sent to window_.
        new MainWindowDrops(*window_,
                            DropActions{
                                [this](const std::vector<std::string>& paths, int32_t flags) {
                                    opened_.push_back({paths, flags});
                                },
                                [this](int32_t line) { selected_.push_back(line); },
                                [this](QPoint) { return chooserAnswer_; },
                            });
    }

    // Adds one local-file URL per path, in the given order. With no paths no URL list is set at
    // all, so the data then carries only what privateBlock adds.
    static std::unique_ptr<QMimeData> files(const QStringList& paths) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
        if (!urls.isEmpty()) mime->setUrls(urls);
        return mime;
    }

    // Puts the raw bytes under the private drag type on top of any file URLs, so a test can see
    // which of the two a drop acts on.
    static std::unique_ptr<QMimeData> privateBlock(const std::vector<std::byte>& block,
                                                   const QStringList& paths = {}) {
        auto mime = files(paths);
        mime->setData(QString::fromLatin1(sv::controls::kPrivateDataMime),
                      QByteArray(reinterpret_cast<const char*>(block.data()),
                                 static_cast<qsizetype>(block.size())));
        return mime;
    }

    // Enters with `buttons`, then drops with `keys`; whether the enter was
    // accepted.
    bool dragAndDrop(const QMimeData& mime, Qt::KeyboardModifiers keys = {},
                     Qt::MouseButtons buttons = Qt::LeftButton) {
        // The drop is sent even when the enter was refused, so the tests also check that a refused
        // drag triggers no action.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, buttons, keys);
        QApplication::sendEvent(window_.get(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, buttons, keys);
        QApplication::sendEvent(window_.get(), &drop);
        // Lets events posted during the drop run before the recorded calls are checked.
        QApplication::processEvents();
        return enter.isAccepted();
    }

    std::unique_ptr<QWidget> window_;  // made once the application exists
    std::vector<Opened> opened_;
    std::vector<int32_t> selected_;
    // -1 is the chooser's cancel in these tests.
    int32_t chooserAnswer_ = -1;
};

// The paths stay in drop order, not sorted. Shift gives openEnqueue, while Alt together with
// Control gives 0.
TEST_F(Drops, FilesOpenAsOneListWithTheGesturesFlags) {
    const auto mime = files({"/m/b.wav", "/m/a.wav"});
    EXPECT_TRUE(dragAndDrop(*mime, Qt::ShiftModifier));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].paths, (std::vector<std::string>{"/m/b.wav", "/m/a.wav"}));
    EXPECT_EQ(opened_[0].flags, openEnqueue);
    dragAndDrop(*mime, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(opened_.at(1).flags, 0);
}

// With the right button the chooser decides. Its -1 opens nothing, and any other answer becomes
// the flags, overriding Shift.
TEST_F(Drops, TheRightButtonAsksTheChooserAndItsCancelDropsNothing) {
    const auto mime = files({"/m/a.wav"});
    dragAndDrop(*mime, {}, Qt::RightButton);
    EXPECT_TRUE(opened_.empty()) << "cancelled";
    chooserAnswer_ = openReplace;
    dragAndDrop(*mime, Qt::ShiftModifier, Qt::RightButton);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].flags, openReplace) << "the chooser's answer, not the keys'";
}

// An "open2:" command opens the path after the prefix with openEnqueue | openStart and ignores the
// file URLs. A "play" command selects the record's data (42) and opens nothing.
TEST_F(Drops, ListItemsOpenFavouritesLikePathsAndSelectOnlyByData) {
    sv::controls::DragRecord item;
    item.command = "open2:/m/favourite.m3u";
    item.data = 3;
    dragAndDrop(*privateBlock(sv::controls::encodeDragRecord(item), {"/m/other.wav"}));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].paths, std::vector<std::string>{"/m/favourite.m3u"});
    EXPECT_EQ(opened_[0].flags, openEnqueue | openStart);
    EXPECT_TRUE(selected_.empty());

    item.command = "play";
    item.data = 42;
    dragAndDrop(*privateBlock(sv::controls::encodeDragRecord(item)));
    EXPECT_EQ(selected_, std::vector<int32_t>{42});
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(Drops, AMalformedBlockCountsAsAPlainFileDrop) {
    sv::controls::DragRecord item;
    item.data = 7;
    auto block = sv::controls::encodeDragRecord(item);
    // The four extra bytes make the block unreadable, so the drop falls back to the file URLs.
    // With no URLs the enter is refused.
    block.resize(block.size() + 4);
    EXPECT_TRUE(dragAndDrop(*privateBlock(block, {"/m/a.wav"})));
    EXPECT_TRUE(selected_.empty());
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].paths, std::vector<std::string>{"/m/a.wav"});
    EXPECT_FALSE(dragAndDrop(*privateBlock(block))) << "nothing left to take";
}

// Stands in for an editor: every line except 0 is playable, and each played line is recorded.
struct Editor final : DraggedLinesSource {
    bool isLinePlayable(int32_t line) const override { return line != 0; }
    void playLine(int32_t line) override { played.push_back(line); }
    std::vector<int32_t> played;
};

// The block carries the editor id, the registry's list token and the line. A wrong id, a wrong
// token or an unplayable line refuses the whole drag, and the file URL carried beside it is not
// opened either.
TEST_F(Drops, EditorLinesGoToTheRegisteredEditorWhenPlayable) {
    Editor editor;
    EditorRegistration registration(editor);
    const int32_t token = EditorRegistry::instance().listToken();
    auto lines = [&](int32_t id, int32_t line, int32_t listId) {
        return privateBlock(sv::controls::encodeEditorDragRecord({id, listId, line}), {"/m/a.wav"});
    };
    EXPECT_TRUE(dragAndDrop(*lines(registration.id(), 4, token)));
    EXPECT_EQ(editor.played, std::vector<int32_t>{4});
    EXPECT_FALSE(dragAndDrop(*lines(registration.id(), 0, token))) << "not playable";
    EXPECT_FALSE(dragAndDrop(*lines(registration.id() + 100, 4, token))) << "no such editor";
    EXPECT_FALSE(dragAndDrop(*lines(registration.id(), 4, token + 1))) << "another process's";
    EXPECT_EQ(editor.played, std::vector<int32_t>{4});
    EXPECT_TRUE(opened_.empty()) << "a refused drag opens nothing either";
}

// exec runs the dialog's modal loop; the zero timer fires inside it, so the drag happens while the
// dialog is modal, and reject then ends exec.
TEST_F(Drops, NothingIsTakenWhileAModalWindowIsOpen) {
    const auto mime = files({"/m/a.wav"});
    QDialog dialog;
    bool accepted = true;
    QTimer::singleShot(0, &dialog, [&] {
        accepted = dragAndDrop(*mime);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
