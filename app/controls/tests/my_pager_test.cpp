// TMyPager: tabs one below the other, a tab's page shown and the others'
// hidden, entries without a page, and choosing by click and wheel.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <vector>

#include "app/controls/my_pager.h"
#include "app/controls/process_window_state.h"
#include "app/controls/s_panel.h"
#include "app/controls/skin_window.h"
#include "app/controls/tests/window_fixture.h"

namespace sv::controls::test {
namespace {

TEST(Pager, ATabShowsItsPageAndHidesTheOtherEntriesPages) {
    ensureOffscreenApplication();
    QWidget form;
    form.resize(300, 240);
    std::vector<QWidget*> pages;
    for (const char* name : {"page1", "page2", "page3"}) {
        pages.push_back(new QWidget(&form));
        pages.back()->setObjectName(name);
    }
    // A sibling that no entry names, to show that the pager leaves it alone.
    auto* unrelated = new QWidget(&form);
    auto* pager = new TMyPager(&form);
    pager->setGeometry(0, 0, 18, 240);
    std::vector<int> changes;
    pager->OnChange = [&](TMyPager&, int index) { changes.push_back(index); };
    // Each entry is "caption|page object name"; "Notes" names no page.
    pager->setEntries({"Lyrics|page1", "ID3 tags|page2", "ID3v2 tags|page3", "Notes"});
    // Shown before the checks, since isVisible is false for any widget whose window is hidden.
    form.show();

    const auto shown = [&] {
        std::vector<bool> visible;
        for (QWidget* page : pages) visible.push_back(page->isVisible());
        return visible;
    };
    EXPECT_EQ(pager->activeIndex(), 0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(pager->caption(1), "ID3 tags");
    EXPECT_EQ(pager->pageName(3), "") << "an entry without a page";

    // Tabs follow each other downwards without overlapping.
    for (int i = 1; i < pager->count(); ++i)
        EXPECT_GT(pager->tabRect(i).top(), pager->tabRect(i - 1).bottom());
    // Point (9, 1) lies above the first tab, in the top margin.
    EXPECT_EQ(pager->tabAt(QPoint(9, 1)), -1) << "the margin above the first tab";

    QTest::mouseClick(pager, Qt::LeftButton, {}, pager->tabRect(2).center());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    // A second click on the active tab 2 records no change.
    QTest::mouseClick(pager, Qt::LeftButton, {}, pager->tabRect(2).center());
    QTest::mouseClick(pager, Qt::LeftButton, {}, pager->tabRect(3).center());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false})) << "the page-less tab shows none";
    EXPECT_TRUE(unrelated->isVisible()) << "widgets no entry names are left alone";
    // An angle delta of 240 is two standard 120 steps upward, moving from tab 3 back to tab 1.
    QWheelEvent up(QPointF(9, 40), pager->mapToGlobal(QPointF(9, 40)), {}, QPoint(0, 240),
                   Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pager, &up);
    EXPECT_EQ(pager->activeIndex(), 1);
    // The leading 0 is recorded before any click, during setEntries or the first show.
    EXPECT_EQ(changes, (std::vector<int>{0, 2, 3, 1}))
        << "choosing the chosen tab again is no change";
}

// A fixed window with a left pager in the default skin, tabs on its strip.
TEST(Pager, ScreenshotOnTheDefaultSkinsPagerStrip) {
    ensureOffscreenApplication();
    // The skin home must be set before the TSkinWindow is constructed.
    setSkinHome(SONVEL_STAGE_HOME);
    {
        TSkinWindow window(3);
        window.setWindowTitle("Equaliser");
        QFont font("DejaVu Sans");
        font.setPixelSize(11);
        window.setFont(font);
        auto* client = new TSPanel(&window);
        client->setObjectName("client");
        client->resize(300, 250);
        window.ApplySkin();
        // The page names match the entries' page parts, so each tab finds its panel in the client.
        for (const char* name : {"equalizer", "mixer", "transition"}) {
            auto* page = new TSPanel(client);
            page->setObjectName(name);
            page->setColor(QColor("#1B1E23"));
            page->setGeometry(24, 4, 270, 240);
            auto* title = new QLabel(QString("The %1 page").arg(name), page);
            title->setStyleSheet("color: #D8DCE0");
            title->move(10, 10);
        }
        auto* pager = new TMyPager(&window);
        // The pager runs down the left side, leaving 30 pixels of the window's height unused.
        pager->setGeometry(4, 26, 18, window.height() - 30);
        pager->setEntries({"Equalizer|equalizer", "Mixer|mixer", "Transition|transition"});
        // Tab 1 makes the mixer page the one shown in the screenshot.
        pager->setActiveIndex(1);
        showAndWait(window);
        const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(window.grab().toImage().save(folder + "/pager.png"));
    }
    // Clears the skin home once the window is destroyed, so later tests do not use it.
    setSkinHome({});
}

}  // namespace
}  // namespace sv::controls::test
