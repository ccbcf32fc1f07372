// TSMenu: where it stands, its size, choosing by keys (waited for or not),
// submenus that inherit the handlers, and TMenuButton dropping one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/controls/menu_button.h"
#include "app/menus/s_menu.h"

namespace sv::app {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_menus_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);  // never destroyed, as Qt's globals outlive tests
}

class MenuTest : public testing::Test {
  protected:
    MenuTest() {
        ensureApplication();
        installPopupMenus();
    }
};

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
    for (const Case& c : cases)
        EXPECT_EQ(TSMenu::placement(c.at, size, c.alignment, screen).topLeft(), c.topLeft)
            << c.alignment << " at " << c.at.x() << "," << c.at.y();
}

TEST_F(MenuTest, ItsSizeFollowsTheItems) {
    auto* menu = new TSMenu;
    menu->setMenuText("Short|a\nA somewhat longer caption|b");
    const QSize plain = menu->menuSize();
    EXPECT_EQ(plain.height(), 2 * menu->list().itemHeight() + 6);
    menu->parseText("Opens|\\sub");
    EXPECT_GE(menu->menuSize().width(), plain.width()) << "a submenu arrow takes room";
    menu->setMenuText("x|y");
    EXPECT_EQ(menu->menuSize().width(), 50 + 2) << "the least width";
    menu->close();
}

// Sends keys to the menu once it shows.
void pressWhenShown(std::vector<Qt::Key> keys) {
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
    pressWhenShown({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(filled()->choose({100, 100}, "lt"), "two") << "a separator is never chosen";
    pressWhenShown({Qt::Key_Down, Qt::Key_Escape});
    EXPECT_EQ(filled()->choose({100, 100}, "lt"), "");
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
    QTRY_VERIFY(menu.isNull());
}

TEST_F(MenuTest, AMenuButtonDropsItsItemsUnderItself) {
    QWidget form;
    form.resize(200, 100);
    auto* button = new controls::TMenuButton(&form);
    button->setGeometry(10, 20, 75, 21);
    form.show();
    QString command, caption;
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
    EXPECT_EQ(menu->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
    QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
    QTest::keyClick(menu->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(command, "upper");
    EXPECT_EQ(caption, "Upper");

    button->OnClick = nullptr;
    button->Items.clear();
    button->Click();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no items, no menu";
}

}  // namespace
}  // namespace sv::app
