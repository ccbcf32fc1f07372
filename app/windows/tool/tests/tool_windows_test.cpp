// The tool-window registry: one window of a kind at a time, made again after
// it closed, and nothing for a kind without a factory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/controls/tests/offscreen_application.h"
#include "app/windows/tool/tool_windows.h"

namespace sv::app {
namespace {

using controls::test::ensureOffscreenApplication;

TEST(ToolWindows, OneWindowOfAKindIsRaisedAndAClosedOneIsMadeAgain) {
    ensureOffscreenApplication();
    ToolWindows& windows = ToolWindows::instance();
    int made = 0;
    // The registry is a process-wide singleton. Windows close with WA_DeleteOnClose, so closing
    // one frees it.
    windows.registerFactory("eq", [&made] {
        ++made;
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // "timer" has no factory in this test, so nothing opens.
    EXPECT_FALSE(windows.openOrRaise("timer")) << "no factory, no window";
    ASSERT_TRUE(windows.openOrRaise("eq"));
    QWidget* first = windows.openWindow("eq");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->hide();
    // A hidden window is still open: it is shown again and the factory is not called a second
    // time.
    ASSERT_TRUE(windows.openOrRaise("eq"));
    EXPECT_EQ(made, 1) << "the open window is shown again, not made twice";
    EXPECT_TRUE(first->isVisible());
    first->close();
    // Runs the deferred delete from close(), so the stored QPointer turns null and the kind counts
    // as closed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows.openWindow("eq"), nullptr);
    ASSERT_TRUE(windows.openOrRaise("eq"));
    EXPECT_EQ(made, 2);
    // Closes the second window, so no open "eq" is left for later tests.
    windows.openWindow("eq")->close();
}

TEST(ToolWindows, PlaylistEditorsGoToTheirFactory) {
    ensureOffscreenApplication();
    ToolWindows& windows = ToolWindows::instance();
    std::vector<std::string> opened;
    // The factory itself decides what opens; the registry only passes on the flag and the path.
    windows.setPlaylistEditorFactory([&opened](bool current, std::string_view path) {
        opened.push_back((current ? "current " : "") + std::string(path));
    });
    EXPECT_TRUE(windows.openPlaylistEditor(false, "/a.m3u"));
    EXPECT_TRUE(windows.openPlaylistEditor(true, {}));
    EXPECT_EQ(opened, (std::vector<std::string>{"/a.m3u", "current "}));
    // An empty function removes the editor factory, after which requests fail.
    windows.setPlaylistEditorFactory({});
    EXPECT_FALSE(windows.openPlaylistEditor(false, "/b.m3u"));
}

}  // namespace
}  // namespace sv::app
