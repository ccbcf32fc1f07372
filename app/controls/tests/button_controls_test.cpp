// Check boxes, buttons and image buttons driven by mouse and keys: radio
// groups, the pictures' frames, the form's default and cancel keys and
// modal results, and the image button's three styles.
#include <QTest>
#include <QTimer>

#include "app/controls/control_pictures.h"
#include "app/controls/my_button.h"
#include "app/controls/my_check_box.h"
#include "app/controls/my_slider.h"
#include "app/controls/s_button.h"
#include "app/controls/s_panel.h"
#include "app/controls/skin_window.h"
#include "app/controls/tests/control_fixture.h"
#include "app/controls/tests/window_fixture.h"
#include "platform/debug_output.h"

namespace sv::controls::test {
namespace {

using CheckBox = Controls;
using Button = Controls;
using ImageButton = Controls;

// Press and release at the same point with no move in between, so the widget sees an in-place
// click.
void click(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseButtonPress, at, button);
    sendMouse(widget, QEvent::MouseButtonRelease, at, button);
}

// ---- check box ---------------------------------------------------------------

TEST_F(CheckBox, CheckingAGroupedBoxUnchecksItsMatesOnly) {
    // Five boxes: three in group 1, one in group 2 and one with no group.
    TMyCheckBox a(&form()), b(&form()), c(&form()), other(&form()), plain(&form());
    for (TMyCheckBox* box : {&a, &b, &c}) box->setGroupIndex(1);
    other.setGroupIndex(2);
    for (TMyCheckBox* box : {&a, &b, &c, &other, &plain}) {
        box->setCaption("Option");
        box->setChecked(true);
    }
    // Checking the group-1 boxes in turn unchecks the earlier ones, so only c, checked last, stays
    // checked. The boxes of group 2 or no group are not touched.
    EXPECT_FALSE(a.Checked());
    EXPECT_FALSE(b.Checked());
    EXPECT_TRUE(c.Checked());
    EXPECT_TRUE(other.Checked());
    EXPECT_TRUE(plain.Checked());

    // A click on a checked grouped box keeps it checked and still reports.
    c.OnClick = record<TMyCheckBox>("c");
    click(c, {5, 8});
    EXPECT_TRUE(c.Checked());
    // Clicking a moves the check from c to a. Only c has a handler, so events holds a single
    // entry.
    click(a, {5, 8});
    EXPECT_TRUE(a.Checked());
    EXPECT_FALSE(c.Checked());
    EXPECT_EQ(events, std::vector<std::string>{"c"});
}

TEST_F(CheckBox, ClicksCountOnlyOnTheBoxAndCaption) {
    TMyCheckBox box(&form());
    box.setCaption("Loop");
    box.OnClick = record<TMyCheckBox>("click");
    showForm();
    // activeRect spans the box and caption over the full height; a click 5 pixels past its right
    // edge falls outside it.
    const int captionEnd = box.activeRect().right();
    EXPECT_EQ(box.activeRect().height(), box.height());
    click(box, {captionEnd + 5, 8});  // beyond the caption
    EXPECT_FALSE(box.Checked());
    // The pressed frame shows while the pointer stays inside.
    sendMouse(box, QEvent::MouseButtonPress, {captionEnd - 2, 8}, Qt::LeftButton);
    // Frame 2 is shown while pressed inside, and the press also gives the box focus.
    EXPECT_EQ(box.frame(), 2);
    EXPECT_TRUE(box.hasFocus());
    // Leaving while the button is held drops back to frame 0 without cancelling the press.
    sendMouse(box, QEvent::MouseMove, {captionEnd + 10, 8}, Qt::LeftButton);
    EXPECT_EQ(box.frame(), 0);
    sendMouse(box, QEvent::MouseMove, {2, 8}, Qt::LeftButton);
    // Coming back inside and releasing checks the box, shows frame 1 and reports one click.
    sendMouse(box, QEvent::MouseButtonRelease, {2, 8}, Qt::LeftButton);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.frame(), 1);
    EXPECT_EQ(events, std::vector<std::string>{"click"});

    // Without a caption only the centred box takes clicks.
    TMyCheckBox bare(&form());
    bare.resize(40, 16);
    // The box is centred horizontally, the odd-width term adjusting the centre x.
    EXPECT_EQ(bare.activeRect().center().x(), bare.width() / 2 - 1 + bare.activeRect().width() % 2);
    click(bare, {2, 8});
    EXPECT_FALSE(bare.Checked());
    click(bare, bare.activeRect().center());
    EXPECT_TRUE(bare.Checked());
}

TEST_F(CheckBox, SpaceTogglesAPlainBoxAndOnlyChecksAGroupedOneWithoutOnClick) {
    struct Case {
        int group;
        bool before, after;
    };
    // An ungrouped box toggles both ways on Space. A grouped box only becomes checked and never
    // unchecked.
    for (const Case& c :
         {Case{0, false, true}, Case{0, true, false}, Case{3, false, true}, Case{3, true, true}}) {
        TMyCheckBox box(&form());
        box.setGroupIndex(c.group);
        box.setChecked(c.before);
        // A handler is attached but events must stay empty, so Space changes the state without
        // running OnClick.
        box.OnClick = record<TMyCheckBox>("click");
        QTest::keyPress(&box, Qt::Key_Space);
        EXPECT_EQ(box.Checked(), c.before) << "acts on release";
        QTest::keyRelease(&box, Qt::Key_Space);
        EXPECT_EQ(box.Checked(), c.after) << c.group << " " << c.before;
    }
    EXPECT_TRUE(events.empty());
}

// ---- button ------------------------------------------------------------------

TEST_F(Button, FramesFollowThePointerAndThePress) {
    TMyButton button(&form());
    button.setCaption("Play");
    button.OnClick = record<TMyButton>("click");
    showForm();
    struct Step {
        QEvent::Type type;
        QPoint at;
        int frame;
    };
    // in lies on the button; out is far beyond its width.
    const QPoint in(20, 10), out(200, 10);
    // Hover shows 2 and a press 3; leaving while held shows 0 and coming back 3. A release inside
    // clicks and returns to hover 2. A press released outside shows 0 and clicks nothing.
    const Step steps[] = {
        {QEvent::MouseMove, in, 2},           {QEvent::MouseButtonPress, in, 3},
        {QEvent::MouseMove, out, 0},          {QEvent::MouseMove, in, 3},
        {QEvent::MouseButtonRelease, in, 2},  {QEvent::MouseButtonPress, in, 3},
        {QEvent::MouseButtonRelease, out, 0},
    };
    for (const Step& step : steps) {
        sendMouse(button, step.type, step.at,
                  step.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton);
        EXPECT_EQ(button.frame(), step.frame) << int(step.type) << " " << step.at.x();
    }
    EXPECT_EQ(events, std::vector<std::string>{"click"});  // the release outside does nothing

    // An on/off button shows the pressed frame while down.
    button.setKind(TButtonKind::bkOnOff);
    // After a click the on/off button stays down, and leaving it shows frame 1 rather than 0.
    click(button, in);
    EXPECT_TRUE(button.Down());
    sendMouse(button, QEvent::MouseMove, out, Qt::NoButton);
    EXPECT_EQ(button.frame(), 1);
}

TEST_F(Button, OnOffButtonsOfAGroupReleaseEachOther) {
    TMyButton a(&form()), b(&form()), push(&form()), apart(&form());
    // a, b and push share group 1 but only a and b are on/off; apart is on/off in group 2.
    for (TMyButton* button : {&a, &b, &push}) button->setGroupIndex(1);
    for (TMyButton* button : {&a, &b, &apart}) button->setKind(TButtonKind::bkOnOff);
    apart.setGroupIndex(2);
    a.setDown(true);
    apart.setDown(true);
    push.setDown(true);  // a push button is no member of the group
    EXPECT_TRUE(a.Down());
    // Clicking b puts it down and releases a; apart, in another group, stays down.
    b.Click();
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down());
    EXPECT_TRUE(apart.Down());
    b.Click();  // clicking the down one toggles it up
    EXPECT_FALSE(b.Down());
}

// A dialog-kind window with a client panel, an edit-like focus holder and
// OK / Cancel buttons.
struct Dialog {
    // Built in the order a real window uses: the client panel exists before ApplySkin, so its 240
    // x 100 becomes the design size, and the controls are added afterwards.
    explicit Dialog(int okResult = 1) : window(0) {
        client = new TSPanel(&window);
        client->setObjectName("client");
        client->resize(240, 100);
        window.ApplySkin();
        field = new TMyCheckBox(client);
        field->setCaption("Field");
        ok = new TMyButton(client);
        ok->setCaption("OK");
        // OK is the default button and Cancel the cancel button; their modal results are what
        // showModal returns when they are clicked.
        ok->setDefault(true);
        ok->setModalResult(okResult);
        ok->move(80, 60);
        cancel = new TMyButton(client);
        cancel->setCaption("Cancel");
        cancel->setCancel(true);
        cancel->setModalResult(TSkinWindow::kModalCancel);
        cancel->move(160, 60);
    }
    TSkinWindow window;
    TSPanel* client;
    TMyCheckBox* field;
    TMyButton *ok, *cancel;
};

TEST_F(Button, EnterClicksTheActiveDefaultAndEscTheCancelButton) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool focusCancel;
        std::vector<std::string> clicked;
    };
    // Return and keypad Enter click the default button and Escape the cancel button. With Shift or
    // Ctrl neither fires. Focusing Cancel makes it the active default for Return.
    const Case cases[] = {
        {Qt::Key_Return, {}, false, {"ok"}},
        {Qt::Key_Enter, Qt::KeypadModifier, false, {"ok"}},
        {Qt::Key_Escape, {}, false, {"cancel"}},
        {Qt::Key_Return, Qt::ShiftModifier, false, {}},
        {Qt::Key_Escape, Qt::ControlModifier, false, {}},
        {Qt::Key_Return, {}, true, {"cancel"}},  // the focused button is the default now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers << " " << c.focusCancel);
        events.clear();
        Dialog dialog;
        dialog.ok->OnClick = record<TMyButton>("ok");
        dialog.cancel->OnClick = record<TMyButton>("cancel");
        showAndWait(dialog.window);
        (c.focusCancel ? static_cast<QWidget*>(dialog.cancel) : dialog.field)->setFocus();
        EXPECT_EQ(dialog.ok->isActiveDefault(), !c.focusCancel);
        EXPECT_EQ(dialog.cancel->isActiveDefault(), c.focusCancel);
        // Keys go to the focused widget, and the dialog's buttons handle them from there.
        QTest::keyClick(c.focusCancel ? static_cast<QWidget*>(dialog.cancel) : dialog.field, c.key,
                        c.modifiers);
        EXPECT_EQ(events, c.clicked);
    }
}

TEST_F(Button, ClickGivesTheFormItsModalResultAndSpaceClicksTheFocusedButton) {
    Dialog dialog(6);
    // Queued so it runs inside showModal's event loop, because showModal does not return until the
    // window closes.
    QTimer::singleShot(0, &dialog.window, [&] {
        dialog.ok->setFocus();
        QTest::keyPress(dialog.ok, Qt::Key_Space);
        EXPECT_TRUE(dialog.window.isVisible()) << "Space acts on release";
        QTest::keyRelease(dialog.ok, Qt::Key_Space);
    });
    // OK's modal result of 6 reaches showModal through the click that Space triggers.
    EXPECT_EQ(dialog.window.showModal(), 6);

    Dialog escaped;
    // Escape from the field ends the modal loop with kModalCancel.
    QTimer::singleShot(0, &escaped.window, [&] { QTest::keyClick(escaped.field, Qt::Key_Escape); });
    EXPECT_EQ(escaped.window.showModal(), TSkinWindow::kModalCancel);
}

TEST_F(Button, TheDefaultFrameFollowsTheFocus) {
    Dialog dialog;
    showAndWait(dialog.window);
    dialog.field->setFocus();
    // The default frame: a dim 1-pixel rectangle 3 pixels inside the edges.
    auto framed = [](TMyButton& button) {
        // Samples one pixel on the frame line, 3 pixels below the top.
        return QColor(shotOf(button).pixel(10, 3)) == QColor(187, 187, 180);
    };
    EXPECT_TRUE(framed(*dialog.ok));
    EXPECT_FALSE(framed(*dialog.cancel));
    // Moving focus to Cancel takes the default frame with it.
    dialog.cancel->setFocus();
    EXPECT_FALSE(framed(*dialog.ok));
    EXPECT_TRUE(framed(*dialog.cancel));
}

TEST_F(Button, WithoutTheArchiveButtonsUseTheStyleFrameAndTheRestPlainShapes) {
    TMyButton button(&form());
    button.resize(80, 24);
    // Captured while the control pictures are available.
    const QImage pictured = shotOf(button);
    // The middle piece of frame 0, stretched to the button's height.
    const QImage source = controlPictures().button.toImage();
    // Row 12 of 24 is scaled to the source's height. Column 40 lies in the stretched middle piece
    // and is compared with source column 20.
    EXPECT_EQ(pictured.pixel(40, 12), source.pixel(20, 12 * source.height() / 24));

    int warnings = 0;
    // Counts the debug lines about missing pictures while the archive is dropped; exactly one is
    // expected.
    const int token = addDebugListener([&](std::string_view line) {
        warnings += line.find("Control pictures missing") != std::string_view::npos;
    });
    useNoArchive();
    removeDebugListener(token);
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(controlPictures().archiveFound);
    // Without pictures the same pixel is drawn differently.
    EXPECT_NE(shotOf(button).pixel(40, 12), pictured.pixel(40, 12));

    // The others keep working with plain shapes of the same geometry.
    TMySlider slider(&form());
    slider.setPos(50);
    // The slider and check box keep their geometry without pictures: an 11-pixel thumb and a 13 x
    // 13 box.
    EXPECT_EQ(slider.thumbLength(), 11);
    TMyCheckBox box(&form());
    box.setCaption("Plain");
    EXPECT_EQ(box.boxRect().size(), QSize(13, 13));
    for (QWidget* widget : {static_cast<QWidget*>(&slider), static_cast<QWidget*>(&box)})
        EXPECT_FALSE(shotOf(*widget).isNull());
}

// ---- image button -----------------------------------------------------------

TEST_F(ImageButton, ThreeStateCyclesThroughThreeFramesOnThreeClicks) {
    TSButton button(&form());
    button.setStyle(TNBStyle::tb3State);
    button.OnClick = record<TSButton>("click");
    std::vector<int> frames;
    // Each click from the same hot point advances the style's cycle by one state.
    for (int i = 0; i < 3; ++i) {
        click(button, {5, 5});
        frames.push_back(button.frameIndex());
    }
    EXPECT_EQ(frames, (std::vector<int>{3, 5, 1}));  // tbOn, tbOver, tbOff, all hot
    // Leaving the button drops the hot variant and gives frame 0.
    sendMouse(button, QEvent::MouseMove, {100, 5}, Qt::NoButton);
    EXPECT_EQ(button.frameIndex(), 0);
    // Every click ran OnClick once.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ImageButton, RightClicksAndSimulatedClicksRunTheirHandlers) {
    struct Case {
        TNBStyle style;
        bool withClick, withRClick;
        Qt::MouseButton button;  // NoButton: SimClick, MiddleButton: SimRClick
        bool changed;
        std::vector<std::string> ran;
    };
    const auto onOff = TNBStyle::tbOnOff, push = TNBStyle::tbPush;
    // A left click runs OnClick, or OnRClick when there is none. A right click runs OnRClick
    // without toggling, or without it falls back to OnClick and toggles. SimClick runs only
    // OnClick and SimRClick only OnRClick, and both toggle. A push button never stays down.
    const Case cases[] = {
        {onOff, true, true, Qt::LeftButton, true, {"click"}},
        {onOff, false, true, Qt::LeftButton, true, {"rclick"}},
        {onOff, true, true, Qt::RightButton, false, {"rclick"}},
        {onOff, true, false, Qt::RightButton, true, {"click"}},
        {onOff, true, true, Qt::NoButton, true, {"click"}},
        {onOff, false, true, Qt::NoButton, true, {}},
        {onOff, true, true, Qt::MiddleButton, true, {"rclick"}},
        {onOff, true, false, Qt::MiddleButton, true, {}},
        {push, true, true, Qt::LeftButton, false, {"click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.style) << c.withClick << c.withRClick << " " << int(c.button));
        events.clear();
        TSButton button(&form());
        button.setStyle(c.style);
        if (c.withClick) button.OnClick = record<TSButton>("click");
        if (c.withRClick) button.OnRClick = record<TSButton>("rclick");
        if (c.button == Qt::NoButton)
            button.SimClick();
        else if (c.button == Qt::MiddleButton)
            button.SimRClick();
        else
            click(button, {5, 5}, c.button);
        EXPECT_EQ(button.Down(), c.changed);
        EXPECT_EQ(events, c.ran);
    }
}

TEST_F(ImageButton, PushFramesAndBitmapFramesAsWideAsTheButton) {
    TSButton button(&form());
    button.setStyle(TNBStyle::tbPush);
    // Three 26 x 22 frames side by side, coloured red, green and blue.
    QImage strip(3 * 26, 22, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 26; ++x) strip.setPixelColor(i * 26 + x, y, colours[i]);
    button.setBitmap(QPixmap::fromImage(strip));
    // Samples the centre of the first frame's area.
    auto shown = [&] { return QColor(shotOf(button).pixel(13, 11)); };
    // Red at rest, green when hovered and blue while pressed. After a release with the pointer
    // still over the button, the frame index is 1.
    EXPECT_EQ(shown(), QColor(Qt::red));
    sendMouse(button, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(shown(), QColor(Qt::green));
    sendMouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(shown(), QColor(Qt::blue));
    sendMouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(button.frameIndex(), 1);
}

}  // namespace
}  // namespace sv::controls::test
