// The in-place editor: Enter with a check that refuses and one that lets
// the text through, Escape, losing the activation (also while a handler
// runs), one editor at a time, and the window it hands the activation
// back to.
#include <QLineEdit>
#include <QPointer>

#include "app/dialogs/inplace_edit_wnd.h"
#include "app/dialogs/tests/dialog_fixture.h"

namespace sv::dialogs::test {
namespace {

// A fixed pixel font keeps the line height in the geometry checks predictable. The owner has to be
// active because the editor hands the activation back to it.
class InplaceEditor : public Dialogs {
  protected:
    InplaceEditor() {
        owner.setGeometry(100, 100, 300, 200);
        QFont font("DejaVu Sans");
        font.setPixelSize(13);
        owner.setFont(font);
        owner.show();
        owner.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&owner));
    }

    // Opens an editor over a row of the owner and waits until it is active.
    TInplaceEditWnd* openEditor(TInplaceEditWnd::CheckHandler check = {}) {
        // Every editor has the key "7", lies over a 200x18 row at owner point (20,40) and starts
        // with "Old title". Each accepted edit is logged as key=text.
        TInplaceEditWnd* editor = TInplaceEditWnd::open(
            &owner, QRect(owner.mapToGlobal(QPoint(20, 40)), QSize(200, 18)), "7", "Old title",
            [this](const QString& key, const QString& text) { accepted << key + "=" + text; },
            std::move(check));
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        return editor;
    }

    static void typeAndPress(TInplaceEditWnd& editor, const QString& text, Qt::Key key) {
        QTest::keyClicks(&editor.editor(), text);
        QTest::keyClick(&editor.editor(), key);
    }

    // Runs the posted deletions so that a closed editor's QPointer reads null.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget owner;
    QStringList accepted;
};

TEST_F(InplaceEditor, ItLiesOverTheRectangleAsAFramelessToolWindow) {
    TInplaceEditWnd* editor = openEditor();
    const QRect row(owner.mapToGlobal(QPoint(20, 40)), QSize(200, 18));
    // The window adds a one-pixel border around the row, giving 202x20 one pixel up and to the
    // left.
    EXPECT_EQ(editor->geometry(), row.adjusted(-1, -1, 1, 1));
    EXPECT_EQ(editor->objectName(), "InplaceEdit");
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(editor->windowType(), Qt::Tool);
    const int line = QFontMetrics(owner.font()).height();
    // The field is centred in the 20-pixel height, so with a 15-pixel line it sits at y 2.
    EXPECT_EQ(editor->editor().geometry(), QRect(1, (20 - line) / 2, 200, line));
    EXPECT_EQ(editor->editor().selectedText(), "Old title");
}

TEST_F(InplaceEditor, EnterAcceptsUnlessTheCheckRefuses) {
    int checks = 0;
    QPointer<TInplaceEditWnd> editor = openEditor([&](const QString& key, const QString& text) {
        ++checks;
        EXPECT_EQ(key, "7");
        return text != "bad";
    });
    // A refused text leaves the editor open and calls no accept handler.
    typeAndPress(*editor, "bad", Qt::Key_Return);
    settle();
    ASSERT_FALSE(editor.isNull()) << "a refused text keeps the editor open";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(accepted.isEmpty());

    // Selecting everything lets the new typing replace the refused text.
    editor->editor().selectAll();
    typeAndPress(*editor, "New title", Qt::Key_Enter);
    settle();
    // The check runs on each Enter, for Return and for the keypad Enter alike.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(accepted, QStringList{"7=New title"});
    EXPECT_TRUE(editor.isNull()) << "closing frees it";
    EXPECT_EQ(TInplaceEditWnd::current(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&owner)) << "the owner is active again";
}

TEST_F(InplaceEditor, EscapeAndLosingTheActivationCloseWithoutAccepting) {
    QPointer<TInplaceEditWnd> editor = openEditor();
    typeAndPress(*editor, "Typed", Qt::Key_Escape);
    settle();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&owner));

    editor = openEditor();
    QTest::keyClicks(&editor->editor(), "Typed");
    // Activating another window closes the editor without accepting what was typed.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    settle();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(accepted.isEmpty());
}

TEST_F(InplaceEditor, AHandlerMayTakeTheActivationWithoutClosingTheEditor) {
    QWidget question;  // stands for a message box the check shows
    // The check moves the activation away and back before answering. The editor must not take that
    // as losing the activation and close.
    QPointer<TInplaceEditWnd> editor = openEditor([&](const QString&, const QString&) {
        question.show();
        question.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&question));
        question.close();
        return false;
    });
    typeAndPress(*editor, "x", Qt::Key_Return);
    settle();
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor)) << "the editor takes the keys again";
}

TEST_F(InplaceEditor, OpeningASecondEditorClosesTheFirstWithoutAccepting) {
    QPointer<TInplaceEditWnd> first = openEditor();
    QTest::keyClicks(&first->editor(), "Changed");
    // Opening the second editor closes the first, unaccepted, and only the second is current.
    QPointer<TInplaceEditWnd> second = openEditor();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(TInplaceEditWnd::current(), second.data());
    EXPECT_TRUE(accepted.isEmpty());
    owner.close();
}

}  // namespace
}  // namespace sv::dialogs::test
