// Skinned windows driven as a user drives them: clicks, drags and keys on
// real frameless windows (offscreen platform), positions through a registry
// store, and screenshots of the painted frames.
#include <QDir>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "app/controls/process_window_state.h"
#include "app/controls/tests/window_fixture.h"
#include "app/controls/window_registry.h"
#include "app/skin/skin_paint.h"

namespace sv::controls::test {
namespace {

using skin::SkinState;

// Returns the current state of the skin control bound to `action`. It assumes the window has a
// skin and that the action exists, because neither lookup is checked.
SkinState stateOf(const FrameWindow& window, std::string_view action) {
    return window.skin()->controlByAction(action)->state;
}

// Primary screen geometry, the reference for where a window opened for the first time is centred.
QRect screenRect() {
    return QGuiApplication::primaryScreen()->geometry();
}

// For a fixed frame (kind 1) and a sizeable one (kind 2), rolls the window up and destroys it. A
// new window restoring from the same key must come back rolled up and unroll to the height it had
// before.
TEST_F(SkinWindow, RollUpSurvivesClosingAndReopening) {
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // Each kind gets its own key, so the second run cannot read the first run's stored state.
        const std::string key = "roll" + std::to_string(kind);
        int designHeight = 0;
        {
            FrameWindow window(kind);
            window.RestorePosition(key);
            // Only the sizeable kind is resized, so its custom width can be checked after
            // reopening.
            if (kind == 2) window.resize(320, 300);
            // Taken before rolling up; this is the height the reopened window must unroll to.
            designHeight = window.height();
            // Goes through DoAction as a click would, with alternate false, so the plain "rollup"
            // action is carried out.
            window.DoAction(*window.skin()->controlByAction("rollup"), false);
            // 20 is the frame's `rollup=20` line, the rolled-up height.
            EXPECT_EQ(window.height(), 20);
        }
        // The inner block has destroyed the first window, so the rolled-up state must have been
        // stored when it went away; RestorePosition reads it back from the same key.
        FrameWindow reopened(kind);
        reopened.RestorePosition(key);
        EXPECT_TRUE(reopened.isRolledUp());
        EXPECT_EQ(reopened.height(), 20);
        reopened.toggleRollup();
        EXPECT_EQ(reopened.height(), designHeight);
        if (kind == 2) {
            EXPECT_EQ(reopened.width(), 320);
        }
    }
}

// With no stored entry, both frames keep their default size and are centred. On an 800-pixel-wide
// screen, a 308-pixel window sits at x = (800 - 308) / 2 = 246.
TEST_F(SkinWindow, FirstOpeningIsCentredAtDefaultSize) {
    const QRect screen = screenRect();
    FrameWindow sizeable(2), fixed(1);
    sizeable.RestorePosition();
    fixed.RestorePosition("fixed");
    EXPECT_EQ(sizeable.size(), QSize(308, 330));
    // The fixed frame wraps kClientSize with 8 more pixels of width and 30 of height.
    EXPECT_EQ(fixed.size(), kClientSize + QSize(8, 30));
    for (const FrameWindow* window : {&sizeable, &fixed}) {
        // Integer division, so an odd leftover pixel goes to the right and bottom side.
        EXPECT_EQ(window->x(), (screen.width() - window->width()) / 2);
        EXPECT_EQ(window->y(), (screen.height() - window->height()) / 2);
    }
}

TEST_F(SkinWindow, ReleaseOutsideAPressedButtonDoesNothing) {
    FrameWindow window(1);
    showAndWait(window);
    const QPoint close = window.centreOf("close");
    const QPoint outside(60, 60);

    // Pressing over the button puts it in the down state at once. Nothing is acted on until the
    // release.
    sendMouse(window, QEvent::MouseButtonPress, close, Qt::LeftButton);
    EXPECT_EQ(stateOf(window, "close"), SkinState::down);
    sendMouse(window, QEvent::MouseMove, outside, Qt::LeftButton);
    // Leaving the button while the mouse is held drops it back to normal, but the press is still
    // remembered.
    EXPECT_EQ(stateOf(window, "close"), SkinState::normal);
    sendMouse(window, QEvent::MouseButtonRelease, outside, Qt::LeftButton);
    // A release away from the pressed button fires nothing and clears the press (pressedIndex -1).
    EXPECT_TRUE(window.actions.empty());
    EXPECT_EQ(stateOf(window, "close"), SkinState::normal);
    EXPECT_EQ(window.pressedIndex(), -1);

    // Out and back in: down again, and the release over it acts and leaves
    // it highlighted.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // The close action below hides the window. Delete-on-close was switched off just above so that
    // this stack object is not deleted.
    sendMouse(window, QEvent::MouseButtonPress, close, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, outside, Qt::LeftButton);
    // Coming back over the still-pressed button shows it down again.
    sendMouse(window, QEvent::MouseMove, close, Qt::LeftButton);
    EXPECT_EQ(stateOf(window, "close"), SkinState::down);
    sendMouse(window, QEvent::MouseButtonRelease, close, Qt::LeftButton);
    ASSERT_EQ(window.actions.size(), 1u);
    EXPECT_EQ(window.actions[0].action, "close");
    // After acting, the pointer is still over the button, so it stays highlighted rather than
    // normal.
    EXPECT_EQ(stateOf(window, "close"), SkinState::hilite);
    EXPECT_FALSE(window.isVisible());
}

// A right click and a Shift+left click both count as the alternate request; a plain left click
// does not.
TEST_F(SkinWindow, RightClickOrShiftAsksForTheAlternate) {
    FrameWindow window(2);
    window.resize(320, 240);
    showAndWait(window);
    const QPoint rollup = window.centreOf("rollup");
    // Right click: recorded under the control's action1 name, "rollup-alt".
    sendMouse(window, QEvent::MouseButtonPress, rollup, Qt::RightButton);
    sendMouse(window, QEvent::MouseButtonRelease, rollup, Qt::RightButton);
    sendMouse(window, QEvent::MouseButtonPress, rollup, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(window, QEvent::MouseButtonRelease, rollup, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(window, QEvent::MouseButtonPress, rollup, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, rollup, Qt::LeftButton);
    // One recorded action per click, in click order.
    ASSERT_EQ(window.actions.size(), 3u);
    EXPECT_EQ(window.actions[0].action, "rollup-alt");
    EXPECT_TRUE(window.actions[1].alternate);
    EXPECT_FALSE(window.actions[2].alternate);
    // The base class carries out `action` either way: up, down, up.
    EXPECT_TRUE(window.isRolledUp());
    // 20 is the frame's rolled-up height.
    EXPECT_EQ(window.height(), 20);
}

TEST_F(SkinWindow, DraggingMovesAndSizesTheWindow) {
    FrameWindow window(2);
    window.setGeometry(200, 150, 400, 300);
    showAndWait(window);

    // The caption moves the window, pushed back inside the work area.
    sendMouse(window, QEvent::MouseButtonPress, {60, 12}, Qt::LeftButton);
    // The pointer moved by (30, 20) from its press point on the caption. The window moves by the
    // same amount, from (200, 150) to (230, 170).
    sendMouse(window, QEvent::MouseMove, {90, 32}, Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(230, 170));
    // Following y = 2000 would put the window far below the screen. Instead it is clamped so its
    // bottom edge meets the work area's bottom.
    sendMouse(window, QEvent::MouseMove, {60, 2000}, Qt::LeftButton);
    const QRect area = window.workArea();
    EXPECT_EQ(window.geometry().bottom(), area.bottom());
    sendMouse(window, QEvent::MouseButtonRelease, {60, 2000}, Qt::LeftButton);
    // Dragging the caption records no button action.
    EXPECT_TRUE(window.actions.empty());

    // The left border dragged 500 px right leaves 120 px.
    window.setGeometry(200, 150, 400, 300);
    // x = 2 lies in the 4-pixel left border strip, so this press starts sizing from the left.
    sendMouse(window, QEvent::MouseButtonPress, {2, 150}, Qt::LeftButton);
    // The right edge stays at 200 + 400 = 600. The left edge, asked to reach 700, stops at 600 -
    // 120 = 480.
    sendMouse(window, QEvent::MouseMove, {502, 150}, Qt::LeftButton);
    EXPECT_EQ(window.geometry(), QRect(480, 150, 120, 300));
    // Deactivation cancels the drag: later moves do not size.
    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent straight to the window, as the platform would send it when another window takes focus.
    QApplication::sendEvent(&window, &deactivate);
    // Without the cancel, this move would pull the left edge out to the left and widen the window.
    sendMouse(window, QEvent::MouseMove, {-100, 150}, Qt::LeftButton);
    EXPECT_EQ(window.geometry(), QRect(480, 150, 120, 300));
}

TEST_F(SkinWindow, CtrlTabSkipsHiddenWindows) {
    FrameWindow first(1), hidden(1), last(1);
    for (FrameWindow* window : {&first, &hidden, &last}) showAndWait(*window);
    hidden.hide();
    EXPECT_EQ(cycleTarget(&last, true), &first);   // Ctrl+Tab: back, past the hidden one
    EXPECT_EQ(cycleTarget(&first, false), &last);  // Ctrl+Shift+Tab: forward
    EXPECT_EQ(cycleTarget(&first, true), &last);   // wraps around
    // A disabled window is skipped just like a hidden one. With both out of the way, first has no
    // other window to go to.
    last.setEnabled(false);
    EXPECT_EQ(cycleTarget(&first, true), nullptr);  // never itself
    last.setEnabled(true);

    // The same cycling, now through real key presses on an active window.
    last.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&last));
    // Ctrl+Tab from last lands on first, as cycleTarget(&last, true) predicted.
    QTest::keyClick(&last, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first));
    // Qt delivers Shift+Tab as Key_Backtab.
    QTest::keyClick(&first, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&last));
}

TEST_F(SkinWindow, EscapeClosesWithModalResultCancel) {
    FrameWindow window(0);
    // Queued with zero delay, so the key arrives once showModal's event loop is running and the
    // window is up.
    QTimer::singleShot(0, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    // A modal result of 2 is the cancel result that Escape gives.
    EXPECT_EQ(window.showModal(), 2);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SkinWindow, F1CallsTheHelpHookWithTheTopic) {
    FrameWindow window(3);
    window.setHelpTopic("eq.html");
    TBaseSkinWindow* asked = nullptr;
    std::string topic;
    // The hook receives the window the key came from and its help topic.
    setHelpHook([&](TBaseSkinWindow& from, const std::string& page) {
        asked = &from;
        topic = page;
    });
    // Sent straight to the window, so no show is needed.
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(asked, &window);
    EXPECT_EQ(topic, "eq.html");
}

TEST_F(SkinWindow, TooltipsBelongToControlsAndChildren) {
    FrameWindow window(1);
    showAndWait(window);
    // Tips are attached by control index, as found from the action name.
    window.SetTip(window.indexOf("close"), "Close <this> window");
    window.SetTip(window.indexOf("status"), "Status line");

    const QPoint close = window.centreOf("close");
    QHelpEvent onClose(QEvent::ToolTip, close, window.mapToGlobal(close));
    EXPECT_TRUE(QApplication::sendEvent(&window, &onClose));
    EXPECT_TRUE(onClose.isAccepted());
    // The angle brackets come out as entities, so the tip is treated as rich text with the caption
    // escaped.
    EXPECT_TRUE(QToolTip::text().contains("Close &lt;this&gt; window"))
        << QToolTip::text().toStdString();

    // Over a control without a tip, nothing shows.
    const QPoint rollup = window.centreOf("rollup");
    QHelpEvent onRollup(QEvent::ToolTip, rollup, window.mapToGlobal(rollup));
    QApplication::sendEvent(&window, &onRollup);
    // A control without a tip leaves the event unaccepted, so no tooltip is shown.
    EXPECT_FALSE(onRollup.isAccepted());

    // A child on a `control` entry carries its tip itself, also after a resize.
    window.resize(300, 200);
    // The label's own tooltip holds the text. WA_AlwaysShowToolTips lets tips show even when the
    // window is not active.
    EXPECT_TRUE(window.status->toolTip().contains("Status line"));
    EXPECT_TRUE(window.testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(SkinWindow, HeaderAndPagerStatesFollowKindAndActivation) {
    struct Case {
        int kind;
        SkinState left, right;
    };
    constexpr SkinState n = SkinState::normal, d = SkinState::down;
    // Kinds 0 to 2 light neither pager; kinds 3 and 5 light only the left one; kinds 4 and 6 light
    // both.
    const Case cases[] = {{0, n, n}, {1, n, n}, {2, n, n}, {3, d, n},
                          {4, d, d}, {5, d, n}, {6, d, d}};
    for (const Case& c : cases) {
        FrameWindow window(c.kind);
        EXPECT_EQ(stateOf(window, "lpager"), c.left) << c.kind;
        EXPECT_EQ(stateOf(window, "rpager"), c.right) << c.kind;
    }

    FrameWindow window(1), other(1);
    showAndWait(window);
    showAndWait(other);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.isActive());
    // The header strip is down exactly while the window is active.
    EXPECT_EQ(stateOf(window, "header"), SkinState::down);
    // The picture follows states set anywhere, here by the activation.
    const QPoint onHeader(window.width() / 2, 1);
    // #FF9A3C is the header strip's down colour in the fixture frame. y = 1 lies inside its
    // 3-pixel-high rect.
    EXPECT_EQ(window.grab().toImage().pixelColor(onHeader), QColor("#FF9A3C"));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(window.isActive());
    EXPECT_EQ(stateOf(window, "header"), SkinState::normal);
    // #2A2C31 is the strip's normal colour, back once another window is active.
    EXPECT_EQ(window.grab().toImage().pixelColor(onHeader), QColor("#2A2C31"));
}

TEST_F(SkinWindow, SkinPlacesAndStylesTheChildren) {
    FrameWindow window(2);
    window.resize(320, 240);
    showAndWait(window);  // a hidden window lays itself out when shown

    // The client panel fills the space inside 4-pixel side and bottom borders and a 26-pixel top:
    // 320 - 8 = 312 wide, 240 - 30 = 210 high.
    EXPECT_EQ(window.client->geometry(), QRect(4, 26, 312, 210));
    // The status rect is `10 !24 !10 !8`, where ! counts from the far edge. That gives y = 240 -
    // 24 = 216, width 320 - 10 - 10 = 300 and height 24 - 8 = 16.
    EXPECT_EQ(window.status->geometry(), QRect(10, 216, 300, 16));
    EXPECT_EQ(window.status->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // `text=` sets the label's WindowText and `color=` sets its Window colour.
    EXPECT_EQ(window.status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(window.status->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(window.swatch->color(), QColor(0, 0, 255));
    // The polygon 20 40, 60 40, 40 70 has a 40 x 30 bounding box at (20, 40).
    EXPECT_EQ(window.swatch->geometry(), QRect(20, 40, 40, 30));
    // The mask is in the swatch's own coordinates. The triangle narrows from its full-width top
    // row towards its tip at (20, 30), so (2, 28) falls outside it.
    EXPECT_TRUE(window.swatch->mask().contains(QPoint(20, 2)));   // the polygon's top edge
    EXPECT_FALSE(window.swatch->mask().contains(QPoint(2, 28)));  // beside its tip
    ASSERT_TRUE(window.fancy->look.has_value());
    EXPECT_EQ(window.fancy->look->alignment, Qt::AlignHCenter);
    EXPECT_TRUE(window.fancy->look->shadow);
    ASSERT_TRUE(window.fancy->look->font.has_value());
    // The skin's `12 i` font line comes back as a 16-pixel font.
    EXPECT_EQ(window.fancy->look->font->pixelSize(), 16);

    // The title: upper-cased, shortened to the caption's width.
    window.setWindowTitle("Playlist editor");
    // `upper=1` on the caption entry upper-cases the title.
    EXPECT_EQ(window.captionText(), "PLAYLIST EDITOR");
    // The caption rect `8 5 !44 21` leaves only 130 - 44 - 8 = 78 pixels, too few for the whole
    // title.
    window.resize(130, 240);
    EXPECT_TRUE(window.captionText().endsWith("...")) << window.captionText().toStdString();

    // The client panel shows the frame through it: the same pixels as the
    // skin painted over the whole window.
    window.resize(320, 240);
    // The real window, children included, compared with a bare paint of the skin controls over the
    // window rect.
    const QImage shot = window.grab().toImage();
    QImage expected(window.size(), QImage::Format_RGB32);
    QPainter painter(&expected);
    skin::paintControls(painter, *window.skin(), window.layoutRect(), expected.rect());
    painter.end();
    EXPECT_EQ(shot.pixel(150, 100), expected.pixel(150, 100));
    // Rules out both pictures being black, which would make the equality above meaningless.
    EXPECT_NE(QColor(shot.pixel(150, 100)), QColor(Qt::black));
}

TEST_F(SkinWindow, WithoutAFrameTheWindowIsBlackAndMovesAnywhere) {
    // The skins directory is deleted, so this window loads no frame at all.
    removeFrames();
    FrameWindow window(1);
    EXPECT_EQ(window.skin(), nullptr);
    window.setGeometry(100, 100, 200, 150);
    showAndWait(window);
    // With no skin, no point hits a control.
    EXPECT_EQ(window.ControlAt(10, 10), -1);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::black));
    sendMouse(window, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, {15, 25}, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, {15, 25}, Qt::LeftButton);
    // Without a frame, any point drags the window: the pointer moved (10, 20), and so did the
    // window.
    EXPECT_EQ(window.pos(), QPoint(110, 120));
}

TEST_F(SkinWindow, ScreenshotsOfAFixedAndASizeableFrame) {
    // The folder comes from the build as SONVEL_SCREENSHOT_DIR and is created if missing.
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    FrameWindow fixed(3), sizeable(6);
    fixed.setWindowTitle("Equaliser");
    sizeable.setWindowTitle("Playlist editor - a rather long title that will not fit");
    sizeable.resize(260, 180);
    for (FrameWindow* window : {&fixed, &sizeable}) showAndWait(*window);
    // Only the fixed window is active, so only its title uses the active colour.
    fixed.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixed));

    const QImage fixedShot = fixed.grab().toImage();
    const QImage sizeableShot = sizeable.grab().toImage();
    EXPECT_TRUE(fixedShot.save(folder + "/frame_fixed.png"));
    EXPECT_TRUE(sizeableShot.save(folder + "/frame_sizeable.png"));

    // The active title is drawn in its active colour inside the caption.
    auto hasColour = [](const QImage& image, QRect rect, QColor colour) {
        // Both edges of the rect are included; QRect's bottom() and right() are the last rows and
        // columns inside it.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (QColor(image.pixel(x, y)) == colour) return true;
        return false;
    };
    // #FFB870 is the caption's `text=` colour. The inactive sizeable window draws with `inactive=`
    // instead.
    EXPECT_TRUE(hasColour(fixedShot, fixed.captionRect(), QColor("#FFB870")));
    EXPECT_FALSE(hasColour(sizeableShot, sizeable.captionRect(), QColor("#FFB870")));
}

}  // namespace
}  // namespace sv::controls::test
