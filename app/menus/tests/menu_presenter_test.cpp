// MenuPresenter: where a requested menu opens and where its choices go.
#include <QCursor>
#include <QScreen>

#include "app/menus/menu_presenter.h"
#include "app/menus/tests/menu_fixture.h"

namespace sv::app::test {
namespace {

// The fixture is its own MenuAnchors: the window shows or hides through showing_, and only the
// system and list menus get a control anchor, at (40, 50) with align_.
class MenuPresenterTest : public MenuFixture, public MenuAnchors {
  protected:
    bool mainWindowShowing() const override { return showing_; }
    bool controlAnchor(const QString& name, QPoint& at, QString& align) const override {
        if (name != "sysmenu" && name != "l1menu" && name != "l2menu") return false;
        at = QPoint(40, 50);
        align = align_;
        return true;
    }
    bool labelRect(const QString& name, QRect& rect) const override {
        // The label named "l1" lies at x 100..179, y 20..33; any other name gets x 300..359.
        rect = name == "l1" ? QRect(100, 20, 80, 14) : QRect(300, 20, 60, 14);
        return true;
    }

    bool showing_ = true;
    QString align_ = "rb";
    std::vector<std::string> ran_;
    // No parent; the three callbacks record commands with their origin, visualiser commands with
    // their module, and chosen playlist lines in ran_, in order.
    MenuPresenter presenter_{
        nullptr,
        builder_,
        *this,
        [this](std::string_view command, int32_t origin) {
            ran_.push_back(std::string(command) + " " + std::to_string(origin));
        },
        [this](std::string_view command, int32_t module) {
            ran_.push_back("vis " + std::string(command) + " " + std::to_string(module));
        },
        [this](int32_t line) { ran_.push_back("line " + std::to_string(line)); }};
};

// Under a label the y is the label's top plus its height (20 + 14 = 34). The x follows the
// alignment: "rt" takes right() (179), "C" takes the centre ((300 + 359) / 2 = 329) and "" takes
// the left edge (300). The minimum width is the label's width. With no anchor, or with the window
// hidden, the menu opens at the screen centre with "cc". The favourites menu with an external
// origin also goes to the centre, so only the list menus use labels, and they do so only for
// external origins.
TEST_F(MenuPresenterTest, TheOriginAndTheWindowChooseTheAnchor) {
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    const struct Case {
        const char* name;
        int32_t origin;
        bool showing;
        const char* align;
        QPoint at;
        const char* alignment;
        int minimumWidth;
    } cases[] = {
        {"sysmenu", originControl, true, "rb", {40, 50}, "rb", 0},
        {"sysmenu", originKeyboard, true, "rb", {40, 50}, "rb", 0},
        {"sysmenu", originControl, false, "rb", centre, "cc", 0},
        {"toolsmenu", originControl, true, "rb", centre, "cc", 0},
        {"l1menu", originExternal, true, "rt", {179, 34}, "rt", 80},
        {"l2menu", originExternal, true, "C", {329, 34}, "C", 60},
        {"l2menu", originExternal, true, "", {300, 34}, "", 60},
        {"l1menu", originControl, true, "rt", {40, 50}, "rt", 0},
        {"favmenu", originExternal, true, "rt", centre, "cc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.origin) + " " + c.align);
        showing_ = c.showing;
        align_ = c.align;
        const MenuPresenter::Anchor anchor = presenter_.anchorFor(c.name, c.origin);
        EXPECT_EQ(anchor.at, c.at);
        EXPECT_EQ(anchor.alignment.toStdString(), c.alignment);
        EXPECT_EQ(anchor.minimumWidth, c.minimumWidth);
    }
    // The tray origin ignores anchors and opens at the cursor with "ct".
    const MenuPresenter::Anchor tray = presenter_.anchorFor("sysmenu", originTray);
    EXPECT_EQ(tray.at, QCursor::pos());
    EXPECT_EQ(tray.alignment, "ct");
}

TEST_F(MenuPresenterTest, ChoicesGoToCommandsLinesOrTheVisualiser) {
    presenter_.showMenu("helpmenu", originControl);
    ASSERT_TRUE(presenter_.lastMenu());
    presenter_.lastMenu()->list().ItemClick(1, false);

    sources_.group = rockGroup;
    presenter_.showMenu("l2menu", originControl);
    // Item 1 of Rock's file menu is Gone, so the callback gets its playlist line, 5, not the item
    // index.
    presenter_.lastMenu()->list().ItemClick(1, false);
    sources_.group = emptyGroup;
    presenter_.showMenu("l2menu", originControl);
    // An empty group's file menu holds one placeholder item, and clicking it records nothing.
    presenter_.lastMenu()->list().ItemClick(0, false);

    presenter_.showVisMenu(QPoint(10, 10));
    TSMenu* vis = presenter_.lastMenu();
    ASSERT_TRUE(vis);
    // The submenu opens from the highlighted item, so it is highlighted before the click.
    vis->list().SetIndex(0);
    vis->list().ItemClick(0, false);  // opens "_vis"
    ASSERT_TRUE(vis->submenu());
    // This item names module 1 of two.so, and the command reaches the visualiser callback with
    // that module.
    vis->submenu()->list().ItemClick(3, false);

    EXPECT_EQ(ran_, (std::vector<std::string>{"readme 0", "line 5", "vis _vis:two.so 1"}))
        << "the placeholder does nothing";
    // Lets the work queued by the closed menus finish inside this test.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace sv::app::test
