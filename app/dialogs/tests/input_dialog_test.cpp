// The input dialog: the field each prompt's modifiers ask for, the values it
// gives back, and snippets put into a field from its "..." menu.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/controls/menu_button.h"
#include "app/dialogs/input_dlg.h"
#include "app/dialogs/prompt_modifiers.h"
#include "app/dialogs/snippet.h"
#include "app/dialogs/tests/dialog_fixture.h"
#include "app/menus/s_menu.h"

namespace sv::dialogs::test {
namespace {

using InputDialog = Dialogs;

// The combo box's items in order, so they can be compared as a whole.
QStringList itemsOf(QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
    return items;
}

// Leading {...} modifiers pick the field. list gives a fixed combo box, elist in any case an
// editable one with \r dropped, ml a 100-high multi-line edit, and slist adds a snippet button. An
// unknown modifier is stripped, an unclosed brace stays text, and modifiers after ml stay in the
// label.
TEST_F(InputDialog, ModifiersChooseTheFieldAndLeaveTheLabel) {
    const struct {
        const char* prompt;
        const char* label;
        const char* field;  // the class it is
        QStringList items;
        bool editable, snippets;
        int height;
    } cases[] = {
        {"{list:a\nb}Choose",
         "Choose",
         "sv::dialogs::DialogComboBox",
         {"a", "b"},
         false,
         false,
         20},
        {"{ELIST:x\r\ny\n}Pick",
         "Pick",
         "sv::dialogs::DialogComboBox",
         {"x", "y"},
         true,
         false,
         20},
        {"{ml}Notes", "Notes", "QPlainTextEdit", {}, false, false, 100},
        {"{ml}{list:a}Notes", "{list:a}Notes", "QPlainTextEdit", {}, false, false, 100},
        {"{slist:One|+1\nTwo|2}{Ml}Both", "Both", "QPlainTextEdit", {}, false, true, 100},
        {"{odd}Name", "Name", "QLineEdit", {}, false, false, 20},
        {"{no brace here", "{no brace here", "QLineEdit", {}, false, false, 20},
        {"Plain", "Plain", "QLineEdit", {}, false, false, 20},
    };
    QStringList prompts;
    for (const auto& c : cases) prompts << QString::fromUtf8(c.prompt);
    TInputDlg dialog("Fields", prompts, {});
    ASSERT_EQ(dialog.fieldCount(), int(std::size(cases)));
    int lastBottom = 0;
    for (int i = 0; i < dialog.fieldCount(); ++i) {
        const auto& c = cases[i];
        QWidget& field = dialog.field(i);
        EXPECT_EQ(dialog.label(i).text(), c.label) << c.prompt;
        EXPECT_TRUE(field.inherits(c.field))
            << c.prompt << " is a " << field.metaObject()->className();
        if (auto* list = qobject_cast<QComboBox*>(&field)) {
            EXPECT_EQ(itemsOf(*list), c.items) << c.prompt;
            EXPECT_EQ(list->isEditable(), c.editable) << c.prompt;
        }
        EXPECT_EQ(dialog.snippetButton(i) != nullptr, c.snippets) << c.prompt;
        // Each field sits at x 52, 6 pixels below its label. A snippet button takes 22 of the 268
        // pixels of width, so the field is 246 wide and the button stands at x 298.
        const QRect expected(52, dialog.label(i).geometry().bottom() + 1 + 6,
                             c.snippets ? 246 : 268, c.height);
        EXPECT_EQ(field.geometry(), expected) << c.prompt;
        if (c.snippets) {
            EXPECT_EQ(dialog.snippetButton(i)->geometry(), QRect(298, expected.y(), 22, c.height));
        }
        // Each label starts 4 pixels below the previous field, the first at y 4.
        EXPECT_EQ(dialog.label(i).y(), lastBottom + 4) << c.prompt;
        lastBottom = expected.bottom() + 1;
    }
    // OK and Cancel are 75x21, 8 pixels below the last field, with a 5-pixel gap between them: 166
    // + 75 + 5 = 246.
    EXPECT_EQ(dialog.okButton().geometry(), QRect(166, lastBottom + 8, 75, 21));
    EXPECT_EQ(dialog.cancelButton().geometry(), QRect(246, lastBottom + 8, 75, 21));
    EXPECT_TRUE(dialog.okButton().Default());
    EXPECT_TRUE(dialog.cancelButton().Cancel());
}

TEST_F(InputDialog, ValuesComeBackWithoutCarriageReturnsAndMissingOnesStartEmpty) {
    // There are five prompts and three values, so the last two fields start empty. Every \r is
    // dropped, so "x\ry" gives "xy".
    TInputDlg dialog("Values", {"One", "{ml}Two", "{list:a\nb}Three", "Four", "{elist:p}Five"},
                     {"x\ry", "first\r\nsecond", "b"});
    // The starting text is selected so that typing replaces it.
    EXPECT_TRUE(static_cast<QLineEdit&>(dialog.field(0)).hasSelectedText()) << "all selected";
    EXPECT_EQ(static_cast<QPlainTextEdit&>(dialog.field(1)).textCursor().selectedText().size(),
              QString("first\nsecond").size());
    EXPECT_EQ(dialog.values(), (QStringList{"xy", "first\nsecond", "b", "", ""}));
}

TEST_F(InputDialog, OkGivesTheValuesAndCancelKeepsTheOldOnes) {
    whenShown<TInputDlg>([](TInputDlg& dialog) {
        auto& edit = static_cast<QLineEdit&>(dialog.field(0));
        QTest::keyClicks(&edit, "Jazz");  // replaces the selected text
        pressKey(dialog, Qt::Key_Return);
    });
    QString value = "Rock";
    // With the key###default form, the title and the prompt show the text after ###, as the second
    // run checks.
    EXPECT_TRUE(inputQuery("GenreTitle###Genre", "GenrePrompt###Genre of the album:", value));
    EXPECT_EQ(value, "Jazz");

    whenShown<TInputDlg>([](TInputDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Genre") << "the one-field form localises";
        EXPECT_EQ(dialog.label(0).text(), "Genre of the album:");
        QTest::keyClicks(&dialog.field(0), "Blues");
        // Escape cancels, so value keeps "Jazz" from the first run even though "Blues" was typed.
        pressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(inputQuery("GenreTitle###Genre", "GenrePrompt###Genre of the album:", value));
    EXPECT_EQ(value, "Jazz");
}

// A leading '+' inserts at the cursor, and otherwise the whole text is replaced. The first '~' is
// removed and marks the new cursor, else the cursor goes after the snippet. Out-of-range cursors
// are clamped: 9 becomes 2 and -4 becomes 0. For "+a~b~c" at 2, "ab~c" goes in and the cursor
// lands at 3.
TEST(Snippet, InsertsAtTheCursorOrReplacesAndPlacesTheCursor) {
    const struct {
        const char* text;
        int cursor;
        const char* snippet;
        const char* result;
        int resultCursor;
    } cases[] = {
        {"xy", 1, "+<~>", "x<>y", 2},
        {"xy", 1, "+ab", "xaby", 3},
        {"xy", 1, "new~text", "newtext", 3},
        {"xy", 1, "plain", "plain", 5},
        {"xy", 9, "+z", "xyz", 3},
        {"xy", -4, "+z", "zxy", 1},
        {"", 0, "+~", "", 0},
        {"xy", 2, "+a~b~c", "xyab~c", 3},
        {"xy", 0, "", "", 0},
    };
    for (const auto& c : cases) {
        const SnippetResult got = insertSnippet(c.text, c.cursor, c.snippet);
        EXPECT_EQ(got.text, c.result) << c.snippet;
        EXPECT_EQ(got.cursor, c.resultCursor) << c.snippet;
    }
}

TEST_F(InputDialog, ChoosingASnippetFromTheMenuPutsItIntoTheField) {
    TInputDlg dialog("Snippets", {"{slist:Brackets|+<~>\nReplace|all~}Text"}, {"xy"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto& edit = static_cast<QLineEdit&>(dialog.field(0));
    edit.setCursorPosition(1);
    controls::TMenuButton* button = dialog.snippetButton(0);
    ASSERT_NE(button, nullptr);
    // The menu opens as the active popup with no item current. Down picks the first item,
    // "Brackets", and Return applies it at cursor 1.
    button->Click();
    auto* menu = qobject_cast<app::TSMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->itemCount(), 2);
    QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
    QTest::keyClick(menu->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(edit.text(), "x<>y");
    EXPECT_EQ(edit.cursorPosition(), 2);
    // Focus goes back to the field after the menu pick.
    EXPECT_TRUE(edit.hasFocus());

    edit.setSelection(0, 1);  // the cursor is the selection's end
    // The selection 0..1 puts the cursor at 1, so "-" goes in right after "x".
    dialog.putSnippet(0, "+-");
    EXPECT_EQ(edit.text(), "x-<>y");
    // Without '+' the whole text is replaced, and the '~' at the end leaves the cursor at 3.
    dialog.putSnippet(0, "all~");
    EXPECT_EQ(edit.text(), "all");
    EXPECT_EQ(edit.cursorPosition(), 3);
}

}  // namespace
}  // namespace sv::dialogs::test
