// The message box and the notice: the modal result of every way out, which
// buttons Enter and Escape click for each button set, how the box sizes
// itself to its text and buttons, the picture and sound of each kind, and
// that only one notice lives at a time.
#include <QLabel>
#include <QPointer>

#include "app/controls/control_pictures.h"
#include "app/controls/my_button.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/tests/dialog_fixture.h"

namespace sv::dialogs::test {
namespace {

using MessageBox = Dialogs;

// `act`, and a close a second later should it leave the box open, so that
// a wrong key fails the case instead of hanging the test.
std::function<void(TMsgDlg&)> closingLater(std::function<void(TMsgDlg&)> act) {
    return [act = std::move(act)](TMsgDlg& box) {
        act(box);
        // The box is the timer's context object, so the close is skipped if the box is gone by
        // then.
        QTimer::singleShot(1000, &box, [&box] { box.close(); });
    };
}

// The box's inner area, found by its object name. The size checks measure it and not the outer
// window.
QWidget& clientOf(TMsgDlg& box) {
    return *box.findChild<QWidget*>(QStringLiteral("client"));
}

TEST_F(MessageBox, EachWayOutGivesItsModalResult) {
    const unsigned yesNoCancel = mbYes | mbNo | mbCancel;
    const struct {
        const char* how;
        std::function<void(TMsgDlg&)> act;
        int result;
    } cases[] = {
        {"Yes", [](TMsgDlg& box) { QTest::mouseClick(box.button(0), Qt::LeftButton); }, 6},
        {"No", [](TMsgDlg& box) { QTest::mouseClick(box.button(1), Qt::LeftButton); }, 7},
        {"Cancel", [](TMsgDlg& box) { QTest::mouseClick(box.button(3), Qt::LeftButton); }, 2},
        {"Escape", [](TMsgDlg& box) { pressKey(box, Qt::Key_Escape); }, 2},
        {"Enter", [](TMsgDlg& box) { pressKey(box, Qt::Key_Return); }, 6},
        {"closed", [](TMsgDlg& box) { box.close(); }, 2},
    };
    for (const auto& c : cases) {
        // Queued before showMessageBox, whose modal loop runs it.
        whenShown<TMsgDlg>(closingLater(c.act));
        EXPECT_EQ(showMessageBox("Save the playlist?", 3, yesNoCancel), c.result) << c.how;
    }
}

TEST_F(MessageBox, EnterAndEscapeClickTheDefaultAndCancelButtonsOfEachSet) {
    // 2 where no button is the cancel one: Escape then closes the window.
    const struct {
        // Enter gives the result of the set's default button and Escape that of its cancel button.
        // Without Cancel, Escape gives No where No is present, as OK and No giving 7 shows.
        unsigned buttons;
        int enter, escape;
    } cases[] = {
        {mbOK, 1, 1},
        {mbOK | mbCancel, 1, 2},
        {mbYes | mbNo, 6, 7},
        {mbYes | mbNo | mbCancel, 6, 2},
        {mbYes | mbYesToAll | mbNo | mbNoToAll, 6, 7},
        {mbRetry | mbCancel, 4, 2},
        {mbAbort | mbRetry | mbIgnore, 4, 2},
        {mbIgnore | mbAbort, 5, 5},
        {mbOK | mbNo, 1, 7},
    };
    for (const auto& c : cases) {
        for (const auto& [key, expected] :
             {std::pair{Qt::Key_Return, c.enter}, std::pair{Qt::Key_Escape, c.escape}}) {
            whenShown<TMsgDlg>(closingLater([key](TMsgDlg& box) { pressKey(box, key); }));
            EXPECT_EQ(showMessageBox("Go on?", 0, c.buttons), expected)
                << "buttons " << c.buttons << (key == Qt::Key_Return ? " Enter" : " Escape");
        }
    }
}

TEST_F(MessageBox, TheBoxIsAsNarrowAsTheTextAllowsButFitsItsButtons) {
    const QString longText =
        "The playlist could not be saved because the folder it lives in is no longer there; "
        "choose another folder and try again.";
    const struct {
        const char* name;
        QString text;
        unsigned buttons;
        int width;  // 0: the label's right edge + 10
    } cases[] = {
        {"long text", longText, mbOK, 0},
        {"one long word", QString(120, QLatin1Char('w')), mbOK, 0},
        {"short text", "Done.", mbOK, 200},
        {"short text, many buttons", "Done.", mbYes | mbNo | mbCancel | mbYesToAll | mbNoToAll,
         5 * 80 - 5 + 32},
        {"middling text", "The file is read-only now.", mbOK, 0},
    };
    // Each box is built in modal mode but never run, so only its layout is checked.
    for (const auto& c : cases) {
        TMsgDlg box(c.text, 2, c.buttons, TMsgDlg::Mode::modal);
        QWidget& client = clientOf(box);
        const QRect label = box.textLabel().geometry();
        EXPECT_EQ(label.left(), 52) << c.name;
        EXPECT_LE(label.width(), 261) << c.name;
        // A text over 100 characters must wrap close to the 261-pixel limit, not far short of it.
        if (c.text.size() > 100) EXPECT_GT(label.width(), 230) << c.name << ": wrapped near 260";
        if (c.width == 0) {
            EXPECT_GT(client.width(), 200) << c.name;
            // When the text sets the width, the client ends 10 pixels right of the label.
            EXPECT_EQ(client.width(), label.right() + 1 + 10) << c.name;
        } else {
            // The width is fixed here: a short text keeps 200, and five buttons need 5 * 80 - 5 +
            // 32 = 427 for 75-wide buttons 80 apart.
            EXPECT_EQ(client.width(), c.width) << c.name;
        }
        // The window adds 4 pixels left, right and bottom and 26 on top around the client.
        EXPECT_EQ(box.size(), client.size().grownBy({4, 26, 4, 4})) << c.name;
        EXPECT_EQ(box.windowTitle(), "Sonvel");
    }
}

TEST_F(MessageBox, ButtonsStandCentredUnderTextAndPicture) {
    TMsgDlg oneLine("Done.", 2, mbYes | mbNo | mbCancel, TMsgDlg::Mode::modal);
    const QRect label = oneLine.textLabel().geometry();
    // A single line is centred against the 40-pixel picture at (6,6).
    EXPECT_EQ(label.top(), 6 + (40 - label.height()) / 2) << "centred against the picture";
    EXPECT_EQ(oneLine.picture().geometry(), QRect(6, 6, 40, 40));
    const int width = clientOf(oneLine).width();
    // Three 75-wide buttons 80 apart span 3 * 80 - 5 = 235 pixels, centred in the client.
    const int left = (width - 3 * 80 + 5) / 2;
    EXPECT_EQ(oneLine.button(0)->geometry(), QRect(left, 56, 75, 21));
    EXPECT_EQ(oneLine.button(1)->geometry(), QRect(left + 80, 56, 75, 21));
    EXPECT_EQ(oneLine.button(3)->geometry(), QRect(left + 160, 56, 75, 21));
    EXPECT_EQ(oneLine.button(2), nullptr);
    // The buttons sit at y 56, below the picture, and the client ends 34 pixels below their top.
    EXPECT_EQ(clientOf(oneLine).height(), 56 + 34);

    QString lines = "Line";
    for (int i = 0; i < 8; ++i) lines += "\nLine";
    TMsgDlg tall(lines, 2, mbOK, TMsgDlg::Mode::modal);
    const QRect text = tall.textLabel().geometry();
    // A text taller than the picture starts at y 4 and pushes the buttons down to 2 + 6 pixels
    // below its bottom.
    EXPECT_EQ(text.top(), 4);
    EXPECT_EQ(tall.button(2)->y(), text.bottom() + 1 + 2 + 6);
}

TEST_F(MessageBox, EachKindShowsItsPictureAndPlaysItsSound) {
    const controls::ControlPictures& pictures = controls::controlPictures();
    const struct {
        int kind;
        const QPixmap* picture;
        const char* sound;
    } cases[] = {{0, &pictures.exclam, "dialog-warning"},
                 {1, &pictures.error, "dialog-error"},
                 {2, &pictures.info, "dialog-information"},
                 {3, &pictures.confirm, "dialog-question"},
                 {4, nullptr, nullptr}};
    for (const auto& c : cases) {
        // Clearing the recorder lets each kind see only its own sound.
        played->clear();
        // Kind 4 is expected to show no picture and play no sound.
        showNotice("Something happened.", c.kind);
        TMsgDlg* notice = currentNotice();
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
        const QPixmap shown = notice->picture().pixmap();
        if (c.picture) {
            ASSERT_FALSE(shown.isNull()) << c.kind;
            EXPECT_EQ(shown.toImage(), c.picture->toImage()) << c.kind;
            EXPECT_EQ(*played, std::vector<std::string>{c.sound}) << c.kind;
        } else {
            EXPECT_TRUE(shown.isNull());
            EXPECT_TRUE(played->empty());
        }
    }
}

TEST_F(MessageBox, TextAndCaptionsAreLocalised) {
    showNotice("NoticeForTheTest###The default words", 2);
    ASSERT_NE(currentNotice(), nullptr);
    EXPECT_EQ(currentNotice()->textLabel().text(), "The default words");
    EXPECT_EQ(currentNotice()->button(2)->Caption(), "OK");
    TMsgDlg box("<b>Rock & Roll</b>", 2, mbYesToAll, TMsgDlg::Mode::modal);
    EXPECT_EQ(box.button(9)->Caption(), "Yes to all");
    EXPECT_EQ(box.textLabel().textFormat(), Qt::PlainText) << "names show as they are";
}

TEST_F(MessageBox, NamesGoIntoTheTranslatedTemplateAndAreShownAsTheyAre) {
    // The name goes into the resolved template as it is, so the "###" and "%" inside it show
    // unchanged.
    showNotice("SavePromptForTest###Save changes to %s?", {"Mix ###1 100%"}, 3);
    ASSERT_NE(currentNotice(), nullptr);
    EXPECT_EQ(currentNotice()->textLabel().text(), "Save changes to Mix ###1 100%?");
    currentNotice()->close();
    whenShown<TMsgDlg>([](TMsgDlg& box) {
        EXPECT_EQ(box.textLabel().text(), "Delete A###B?");
        pressKey(box, Qt::Key_Return);
    });
    EXPECT_EQ(showMessageBox("DeleteForTest###Delete %s?", {"A###B"}, 3, mbYes | mbNo), 6);
}

TEST_F(MessageBox, OnlyOneNoticeLivesAtATimeAndClosingFreesIt) {
    showNotice("First", 1);
    // The QPointer reads null once the first notice is freed.
    QPointer<TMsgDlg> first = currentNotice();
    showNotice("Second", 1);
    QPointer<TMsgDlg> second = currentNotice();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->textLabel().text(), "Second");
    // Runs the posted deletions, which must include the first notice replaced by the second.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old notice is freed";

    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    // button(2) is the notice's OK. Clicking it must close and free the notice and clear
    // currentNotice().
    QTest::mouseClick(second->button(2), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(currentNotice(), nullptr);
}

}  // namespace
}  // namespace sv::dialogs::test
