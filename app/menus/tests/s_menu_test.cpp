// TSMenu: where it stands, its size, unfolding, choosing by keys (waited
// for or not) while other messages go on, submenus that inherit the handlers
// and open on hover, the chain closing, the search line, help, the
// background effect, and TMenuButton dropping one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/controls/menu_button.h"
#include "app/menus/menu_look.h"
#include "app/menus/menu_size.h"
#include "app/menus/menu_unfold.h"
#include "app/menus/s_menu.h"
#include "app/menus/tests/menu_test_app.h"

namespace sv::app {
namespace {

// Tests TSMenu and its helpers in two ways: the pure placement, width, height and unfold-step
// functions are called directly, and live menus are driven by key clicks and mouse moves. The
// MenuTest fixture prepares the application, installs popup menus and resets the look. On teardown
// it deletes every menu still open and clears the background capture and the help handler, so a
// failed test leaves no state behind. choose() waits until the menu is done, so tests that use it
// arm single-shot timers first; the timers then find the menu as the active popup widget and send
// it keys or close it.
class MenuTest : public testing::Test {
  protected:
    MenuTest() {
        test::ensureMenuApplication();
        installPopupMenus();
        setMenuLook({});
    }
    ~MenuTest() override {
        for (TSMenu* menu : TSMenu::openMenus()) delete menu;
        setBackgroundCapture(nullptr);
        setMenuHelpHandler(nullptr);
    }
};

void press(TSMenu* menu, Qt::Key key) {
    // Keys go straight to the menu's focus widget, because QTest::keyClick delivers to the widget
    // it is given.
    QTest::keyClick(menu->focusWidget(), key);
}

// A menu with a submenu item "More" (index 1) filled with "Deep|deep".
TSMenu* menuWithSubmenu(const QString& text = "Play|play\nMore|\\more\nStop|stop") {
    auto* menu = new TSMenu;
    menu->setMenuText(text);
    menu->OnGetSubmenu = [](controls::PopupMenu&, controls::TItemRec& item,
                            controls::PopupMenu& submenu) {
        // Only the "more" command gets items. Any other submenu command, such as "nothing" below,
        // leaves the submenu empty.
        if (item.command == "more") submenu.setMenuText("Deep|deep\nDeeper|deeper");
    };
    return menu;
}

TEST(MenuPlacement, TheAlignmentPicksTheCornerAndTheScreenKeepsTheMenu) {
    const QRect screen(0, 0, 1000, 800);
    const QSize size(100, 60);
    const struct Case {
        const char* alignment;
        QPoint at;
        QPoint topLeft;
    } cases[] = {
        {"", {300, 300}, {300, 300}},   {"lt", {300, 300}, {300, 300}},
        {"rt", {300, 300}, {200, 300}}, {"cc", {300, 300}, {250, 270}},
        {"lb", {300, 300}, {300, 240}}, {"RB", {300, 300}, {200, 240}},
        {"b", {300, 300}, {300, 240}},  {"t", {300, 300}, {300, 300}},
        {"r", {300, 300}, {200, 300}},  {"c", {300, 300}, {250, 300}},
        {"lt", {950, 780}, {900, 740}}, {"rb", {20, 10}, {0, 0}},
    };
    // With a 100x60 menu: "rt" moves left by the width (300 to 200), "cc" centres both ways (250,
    // 270), and "lb" moves up by the height (300 to 240). Upper case acts like lower case, and a
    // single letter sets only its own axis, so "c" centres x and keeps y at 300. At (950, 780) the
    // menu would reach (1050, 840) and is pushed back to (900, 740). "rb" at (20, 10) would start
    // at (-80, -50) and is clamped to (0, 0).
    for (const Case& c : cases)
        EXPECT_EQ(TSMenu::placement(c.at, size, c.alignment, screen).topLeft(), c.topLeft)
            << c.alignment << " at " << c.at.x() << "," << c.at.y();
}

TEST(MenuSize, WidthAddsIconsArrowsRightTextsAndChecks) {
    // Read from the cases below: the first value is the icon width, and the second gives check
    // room (36, or 28 without checks). The third is the least width, and the fourth the screen
    // width, a third of which caps the content (1200 / 3 = 400); 0 removes the cap.
    const MenuSizeRules checks{16, true, 50, 1200};
    const struct Case {
        const char* what;
        std::vector<MenuItemExtent> items;
        MenuSizeRules rules;
        int width;
    } cases[] = {
        {"caption, checks", {{100}}, checks, 100 + 36 + 2},
        {"no checks", {{100}}, {16, false, 50, 1200}, 100 + 28 + 2},
        {"the least width", {{5}}, checks, 50 + 2},
        {"a set least width", {{5}}, {16, true, 120, 1200}, 120 + 2},
        {"a submenu arrow", {{100, 0, false, 0, true}}, checks, 110 + 36 + 2},
        {"an icon: its width", {{100, 0, true, 0}}, checks, 100 + 16 + 4 + 36 + 2},
        {"an icon: a wider indent", {{100, 0, true, 30}}, checks, 100 + 30 + 4 + 36 + 2},
        {"an indent without icon", {{100, 0, false, 30}}, checks, 100 + 36 + 2},
        {"the widest of each column", {{100, 20}, {60, 45}}, checks, 100 + 45 + 12 + 36 + 2},
        {"a third of the screen", {{1000}}, checks, 400 + 2},
        {"no screen known", {{1000}}, {16, true, 50, 0}, 1000 + 36 + 2},
    };
    // The 2 in every sum is the frame. The widest caption and the widest right text are added with
    // 12 between them: 100 + 45 + 12 + 36 + 2 = 195. A submenu arrow adds 10. An indent counts
    // only with an icon, and then the larger of indent and icon width is added plus 4.
    for (const Case& c : cases) EXPECT_EQ(menuWidth(c.items, c.rules), c.width) << c.what;
    // Three rows of 18 plus 6 pixels, then the three further values added as they are.
    EXPECT_EQ(menuHeight(3, {18, 20, 21, 22}), 3 * 18 + 6 + 20 + 21 + 22);
}

TEST_F(MenuTest, ItsSizeFollowsTheItemsAndBars) {
    auto* menu = new TSMenu;
    menu->setMenuText("Short|a\nA somewhat longer caption|b");
    const QSize plain = menu->menuSize();
    // Two rows plus the same 6 pixels that menuHeight adds.
    EXPECT_EQ(plain.height(), 2 * menu->list().itemHeight() + 6);
    const int caption =
        QFontMetrics(menu->list().font()).horizontalAdvance("A somewhat longer caption");
    // Only the widest caption counts: its advance in the list font, plus 36 for checks and 2 for
    // the frame.
    EXPECT_EQ(plain.width(), caption + 36 + 2);
    menu->setTitle("Title");
    menu->setStatus("  status");
    const controls::SListGeometry bars = menu->list().listGeometry();
    // The title and status bars add exactly the heights that SListGeometry reports.
    EXPECT_EQ(menu->menuSize().height(), plain.height() + bars.captionHeight + bars.statusHeight);
    // parseText adds to the items already there, as vis_menu relies on when it builds a menu from
    // several calls.
    menu->parseText("Opens|\\sub");
    EXPECT_GE(menu->menuSize().width(), plain.width()) << "a submenu arrow takes room";
    menu->setMenuText("x|y");
    // setMenuText replaces all items, and the one-letter caption plus 36 stays under the least
    // width of 50.
    EXPECT_EQ(menu->menuSize().width(), 50 + 2) << "the least width";
    menu->close();
}

TEST(MenuUnfold, StepsGrowFromTheAnchorAndUpperCaseKeepsASideWhole) {
    // 150 x 30: steps of max(150/15, 3) = 10 across and max(30/15, 3) = 3 down.
    const struct Case {
        const char* alignment;
        QRect first;
        size_t count;
    } cases[] = {
        {"lt", {0, 0, 10, 3}, 15},  {"rb", {140, 27, 10, 3}, 15}, {"cc", {70, 13, 10, 3}, 15},
        {"lT", {0, 0, 150, 3}, 10}, {"Rt", {140, 0, 10, 30}, 15}, {"", {0, 0, 10, 3}, 15},
    };
    // Lower-case letters anchor the growth: "rb" starts with the bottom-right 10x3 at (140, 27),
    // and "cc" starts in the middle at (70, 13). An upper-case letter fills the other axis at
    // once: "lT" starts 150 wide and grows down in 10 steps of 3, while "Rt" starts 30 tall and
    // grows leftward in 15 steps of 10. Every sequence ends at the full rectangle.
    for (const Case& c : cases) {
        const auto steps = unfoldSteps({150, 30}, c.alignment);
        ASSERT_EQ(steps.size(), c.count) << c.alignment;
        EXPECT_EQ(steps.front(), c.first) << c.alignment;
        EXPECT_EQ(steps.back(), QRect(0, 0, 150, 30)) << c.alignment;
    }
}

// Sends keys to the menu once it shows.
void pressWhenShown(std::vector<Qt::Key> keys) {
    // A zero timer fires once the event loop turns, which happens inside choose()'s wait, so by
    // then the menu shows as the active popup. The keys are copied into the lambda.
    QTimer::singleShot(0, [keys] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        for (Qt::Key key : keys) QTest::keyClick(menu->focusWidget(), key);
    });
}

TEST_F(MenuTest, ChooseWaitsForAnItemAndEscapeGivesNothing) {
    const QString text = "First|one\n\nSecond|two";
    const auto filled = [&] {
        auto* menu = new TSMenu;
        menu->setMenuText(text);
        return menu;
    };
    // Return after two Downs ends the choice with "two", so the separator was passed over. The
    // keys after it must not change the result.
    pressWhenShown({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(filled()->choose({100, 100}, "lt"), "two") << "a separator is never chosen";
    pressWhenShown({Qt::Key_Down, Qt::Key_Escape});
    EXPECT_EQ(filled()->choose({100, 100}, "lt"), "");
    // With no timer armed, an empty menu returns "" at once instead of waiting.
    EXPECT_EQ((new TSMenu)->choose({100, 100}, "lt"), "") << "an empty menu does not show";
}

TEST_F(MenuTest, ASubmenuInheritsTheHandlersAndAChoiceClosesTheChain) {
    QPointer<TSMenu> menu = new TSMenu;
    menu->setMenuText("Play|play\nMore|\\more");
    QStringList chosen;
    menu->OnClick = [&](controls::PopupMenu&, controls::TItemRec& item) { chosen << item.command; };
    menu->OnGetSubmenu = [](controls::PopupMenu&, controls::TItemRec& item,
                            controls::PopupMenu& submenu) {
        if (item.command == "more") submenu.setMenuText("Deep|deep");
    };
    menu->popup({100, 100}, "lt");
    QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
    QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
    // Return on a submenu item opens the submenu instead of choosing, so OnClick is not called
    // yet.
    QTest::keyClick(menu->focusWidget(), Qt::Key_Return);
    ASSERT_NE(menu->submenu(), nullptr);
    TSMenu* sub = menu->submenu();
    const QRect item = menu->list().ItemRect(1);
    EXPECT_EQ(sub->geometry().topLeft(),
              menu->list().mapToGlobal(QPoint(item.right() + 1, item.top() + 2)))
        << "at the item's right edge, 2 pixels lower";
    EXPECT_TRUE(chosen.isEmpty()) << "opening a submenu chooses nothing";
    QTest::keyClick(sub->focusWidget(), Qt::Key_Down);
    QTest::keyClick(sub->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{"deep"});
    // The choice closes and deletes the whole chain, not at once, so the QPointer is polled until
    // it is null.
    QTRY_VERIFY(menu.isNull());
}

// Counts the events posted to it, as the engine's messages reach the bridge.
class PostedCounter : public QObject {
  public:
    int received = 0;
    // Counts only QEvent::User events; every other type goes to QObject::event as usual.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        ++received;
        return true;
    }
};

TEST_F(MenuTest, ChooseGoesOnDeliveringPostedMessages) {
    PostedCounter counter;
    // First round: a User event is posted, and 20 ms later, while choose() still waits, the
    // counter must already have it. That shows the wait keeps delivering posted events. Down and
    // Return then choose "only".
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        QTimer::singleShot(20, [&] {
            auto* menu = qobject_cast<TSMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(counter.received, 1) << "delivered while the menu waits";
            press(menu, Qt::Key_Down);
            press(menu, Qt::Key_Return);
        });
    });
    auto* menu = new TSMenu;
    menu->setMenuText("Only|only");
    EXPECT_EQ(menu->choose({50, 50}, "lt"), "only");

    // Second round: the popup is closed from outside, so choose() returns "" and the counter
    // reaches 2.
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        QTimer::singleShot(20, [] { QApplication::activePopupWidget()->close(); });
    });
    menu = new TSMenu;
    menu->setMenuText("Only|only");
    EXPECT_EQ(menu->choose({50, 50}, "lt"), "");
    EXPECT_EQ(counter.received, 2);
}

TEST_F(MenuTest, ASubmenuFlipsLeftAtTheScreensRightEdge) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPointer<TSMenu> menu = menuWithSubmenu();
    // With "rt" at the screen's right edge, the menu's right side meets that edge and a submenu
    // has no room to its right.
    menu->popup({screen.right(), 100}, "rt");
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Down);
    // Right opens the submenu as Return does.
    press(menu, Qt::Key_Right);
    ASSERT_NE(menu->submenu(), nullptr);
    const QRect item = menu->list().ItemRect(1);
    const QPoint left = menu->list().mapToGlobal(QPoint(item.left(), item.top() + 2));
    EXPECT_EQ(menu->submenu()->geometry().right() + 1, left.x())
        << "its right edge at the item's left";
    EXPECT_EQ(menu->submenu()->geometry().top(), left.y());
}

TEST_F(MenuTest, AnEmptySubmenuDoesNotShow) {
    QPointer<TSMenu> menu = menuWithSubmenu("Play|play\nNothing|\\nothing");
    menu->popup({100, 100}, "lt");
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Return);
    // The empty submenu is released at once, so the parent stays the active popup and is the only
    // open menu.
    EXPECT_EQ(menu->submenu(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
    EXPECT_EQ(TSMenu::openMenus().size(), 1u) << "the empty one is released";
}

TEST_F(MenuTest, HoveringASubmenuItemOpensItAndAnotherItemClosesIt) {
    QPointer<TSMenu> menu = menuWithSubmenu("Play|play\nMore|\\more\nOffers|/offer\nStop|stop");
    menu->popup({100, 100}, "lt");
    const auto hover = [&](int index) {
        QTest::mouseMove(&menu->list(), menu->list().ItemRect(index).center());
    };
    hover(1);
    // Hover opens a submenu only after a delay, so it is absent straight after the move, and
    // QTRY_VERIFY then polls for it.
    EXPECT_EQ(menu->submenu(), nullptr) << "not before the delay";
    QTRY_VERIFY(menu->submenu() != nullptr);
    QPointer<TSMenu> sub = menu->submenu();
    // Item 2 is "/offer", which the test treats as an item offering a submenu; after 30 ms the
    // open submenu must still be there.
    hover(2);
    QTest::qWait(30);
    EXPECT_FALSE(sub.isNull()) << "an item offering a submenu keeps it";
    hover(3);
    // Hovering the plain item "Stop" closes the submenu while the parent stays open.
    QTRY_VERIFY(sub.isNull());
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(MenuTest, LeftClosesTheSubmenuAndActivatingAnotherWindowTheChain) {
    const auto openChain = [] {
        TSMenu* menu = menuWithSubmenu();
        menu->popup({100, 100}, "lt");
        press(menu, Qt::Key_Down);
        press(menu, Qt::Key_Down);
        press(menu, Qt::Key_Return);
        return menu;
    };
    QPointer<TSMenu> menu = openChain();
    QPointer<TSMenu> sub = menu->submenu();
    ASSERT_FALSE(sub.isNull());
    // Checked at once: the offscreen platform deactivates the application
    // when a popup hides, and Qt then closes every popup.
    press(sub, Qt::Key_Left);
    // The submenu may be hidden or already deleted, and either passes.
    EXPECT_TRUE(sub.isNull() || !sub->isVisible());
    EXPECT_EQ(menu->submenu(), nullptr);
    EXPECT_TRUE(menu->isVisible()) << "Left closes only the submenu";
    menu->close();

    menu = openChain();
    sub = menu->submenu();
    ASSERT_FALSE(sub.isNull());
    // Activating another top-level window must close the whole chain, parent and submenu both.
    QWidget other;
    other.setGeometry(600, 400, 100, 100);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(menu.isNull());
    EXPECT_TRUE(sub.isNull());
}

TEST_F(MenuTest, TheSearchLineFindsCaptionsAndTheKeysMoveThroughThem) {
    QPointer<TSMenu> menu = new TSMenu;
    menu->setMenuText("Alpha|a\nBeta|b\n\nAlphabet|ab\nGamma|g\nALPS|alps");
    QStringList chosen;
    menu->OnClick = [&](controls::PopupMenu&, controls::TItemRec& item) { chosen << item.command; };
    menu->popup({100, 100}, "lt");
    const int plainHeight = menu->height();
    QTest::keyClicks(menu->focusWidget(), "al");
    EXPECT_TRUE(menu->searchLineShown());
    EXPECT_EQ(menu->searchText(), "al");
    EXPECT_GT(menu->height(), plainHeight) << "the search line adds its height";
    const struct Step {
        Qt::Key key;
        int index;
    } steps[] = {
        {Qt::Key_Down, 3}, {Qt::Key_Down, 5}, {Qt::Key_Down, 0}, {Qt::Key_Up, 5}, {Qt::Key_Up, 3},
    };
    // "al" matches Alpha (0), Alphabet (3) and ALPS (5) whatever the case, but not Beta or Gamma.
    // Down steps 0 to 3 to 5 and wraps to 0, and Up goes back 5 to 3.
    EXPECT_EQ(menu->list().Index(), 0) << "typing finds the first match";
    for (const Step& step : steps) {
        press(menu, step.key);
        EXPECT_EQ(menu->list().Index(), step.index) << "case-insensitive, wrapping round";
    }
    press(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->searchLineShown()) << "Escape closes the line first";
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menu->height(), plainHeight);

    QTest::keyClicks(menu->focusWidget(), "g");
    // "g" is found only in "Gamma", at index 4 once the separator is counted.
    EXPECT_EQ(menu->list().Index(), 4);
    press(menu, Qt::Key_Backspace);
    EXPECT_FALSE(menu->searchLineShown()) << "an empty search closes the line";
    // A match may start inside a caption: "habe" is found only in "Alphabet", so Return chooses
    // "ab".
    QTest::keyClicks(menu->focusWidget(), "habe");
    press(menu, Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{"ab"}) << "Enter chooses the found item";
    QTRY_VERIFY(menu.isNull());
}

TEST_F(MenuTest, F1AsksForTheNearestHelpTopicUpTheChain) {
    QStringList topics;
    setMenuHelpHandler([&](const QString& topic) { topics << topic; });
    QPointer<TSMenu> menu = menuWithSubmenu();
    menu->setHelpTopic("tools.html");
    menu->popup({100, 100}, "lt");
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Return);
    ASSERT_NE(menu->submenu(), nullptr);
    // The submenu has no topic of its own, so F1 there reports the parent's "tools.html". The lone
    // menu without a topic then reports "".
    press(menu->submenu(), Qt::Key_F1);
    menu->close();
    QPointer<TSMenu> plain = new TSMenu;
    plain->setMenuText("x|y");
    plain->popup({100, 100}, "lt");
    press(plain, Qt::Key_F1);
    EXPECT_EQ(topics, (QStringList{"tools.html", ""})) << "no topic: the program decides";
}

TEST_F(MenuTest, TheEffectBlendsOverTheCapturedBackgroundOrFallsBack) {
    QRect asked;
    // The capture records the area it is asked for and returns black. Any colour in the menu
    // therefore comes from the menu itself drawn at alpha 128.
    setBackgroundCapture([&](const QRect& area) {
        asked = area;
        QImage background(area.size(), QImage::Format_ARGB32);
        background.fill(QColor(0, 0, 0));
        return background;
    });
    MenuLook look;
    look.effect = MenuEffect::Uniform;
    look.alphaConst = 128;
    setMenuLook(look);
    auto* menu = new TSMenu;
    menu->setMenuText("Item|i");
    menu->popup({100, 100}, "lt");
    EXPECT_EQ(menu->effect(), MenuEffect::Uniform);
    EXPECT_EQ(asked, menu->geometry()) << "the area the menu covers, taken before it shows";
    const QImage shown = menu->grab().toImage();
    // The background white 0xFFE0D0 (red 0xD0) at half strength over black.
    const QColor blended = shown.pixelColor(menu->width() / 2, menu->height() - 4);
    // Each channel is multiplied by the alpha and divided by 256, and black adds nothing: (128 *
    // 0xD0) >> 8 = 104 and (128 * 0xFF) >> 8 = 127.
    EXPECT_EQ(blended.red(), (128 * 0xD0) >> 8);
    EXPECT_EQ(blended.blue(), (128 * 0xFF) >> 8);
    menu->close();

    // An empty image from the capture makes popup drop the effect to None.
    setBackgroundCapture([](const QRect&) { return QImage(); });
    menu = new TSMenu;
    menu->setMenuText("Item|i");
    menu->popup({100, 100}, "lt");
    EXPECT_EQ(menu->effect(), MenuEffect::None) << "no picture of the screen, no effect";

    // DynamicUniform needs a capture again; on the offscreen platform it falls back to Uniform.
    look.effect = MenuEffect::DynamicUniform;
    setMenuLook(look);
    setBackgroundCapture([](const QRect& area) {
        QImage background(area.size(), QImage::Format_ARGB32);
        background.fill(Qt::black);
        return background;
    });
    menu = new TSMenu;
    menu->setMenuText("Item|i");
    menu->popup({100, 100}, "lt");
    EXPECT_EQ(menu->effect(), MenuEffect::Uniform) << "no compositing manager: effect 1";
}

TEST_F(MenuTest, AMenuButtonDropsItsItemsUnderItself) {
    QWidget form;
    form.resize(200, 100);
    auto* button = new controls::TMenuButton(&form);
    button->setGeometry(10, 20, 75, 21);
    form.show();
    QString command, caption;
    // OnClick runs before the menu drops and fills Items, which the menu then shows.
    button->OnClick = [](controls::TMyButton& sender) {
        static_cast<controls::TMenuButton&>(sender).Items =
            QStringList{"Lower|lower", "Upper|upper"};
    };
    button->OnCommand = [&](controls::TMenuButton&, const QString& c, const QString& t) {
        command = c;
        caption = t;
    };
    button->Click();
    auto* menu = qobject_cast<TSMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The menu opens at the button's bottom-left corner in global coordinates.
    EXPECT_EQ(menu->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
    QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
    QTest::keyClick(menu->focusWidget(), Qt::Key_Return);
    // OnCommand receives both the command and the caption of the chosen item.
    EXPECT_EQ(command, "upper");
    EXPECT_EQ(caption, "Upper");

    button->OnClick = nullptr;
    button->Items.clear();
    // With no items and no handler to add any, Click shows no popup.
    button->Click();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no items, no menu";
}

}  // namespace
}  // namespace sv::app
