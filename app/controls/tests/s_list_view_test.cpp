// TSListView and TSTreeView: moving lines with the insertion marker,
// handing drags to the owner, activating and editing items.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

#include "app/controls/s_list_view.h"
#include "app/controls/s_tree_view.h"
#include "app/controls/tests/mouse_input.h"
#include "app/controls/tests/offscreen_application.h"

namespace sv::controls {
namespace {

using test::click;
using test::doubleClick;
using test::key;
using test::moveHeld;
using test::press;
using test::release;

class ListViewTest : private test::WithApplication, public testing::Test {
  protected:
    // Two columns hold five lines, "a" to "e". The view is shown and exposed so that visualRect
    // and grab() give real geometry.
    ListViewTest() {
        view.items().setHorizontalHeaderLabels({"Name", "Folder"});
        for (const char* name : {"a", "b", "c", "d", "e"}) view.addLine({name, "/music"});
        view.resize(300, 240);
        view.header()->resizeSection(0, 120);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        // OnMoved receives the row a dragged line ends up in.
        view.OnMoved = [this](TSListView&, int row) { moved.push_back(row); };
    }

    // Mouse events go to the viewport, where the view takes its mouse input.
    QWidget& port() { return *view.viewport(); }
    QRect rowRect(int row) { return view.visualRect(view.items().index(row, 0)); }
    // The first-column texts joined together, such as "abcde", show the line order at a glance.
    QString order() {
        QString names;
        for (int row = 0; row < view.items().rowCount(); ++row)
            names += view.items().item(row)->text();
        return names;
    }

    TSListView view;
    std::vector<int> moved;
};

TEST_F(ListViewTest, DraggedLineMovesWhereTheMarkerShows) {
    view.DragItems = true;
    // Well inside the upper or lower half of a line, and more than 3 pixels
    // from its centre.
    const int lower = rowRect(0).height() / 2 - 2, upper = -lower;
    ASSERT_GT(lower, 3);
    // The insertion point is the gap before overRow when over its upper half, and after it when
    // over its lower half. The target row counts after the dragged line is removed: moving b
    // before d (insertion 3) lands at row 2.
    const struct {
        int from;
        int overRow;  // -1: below the last line
        int offset;
        int insertion;
        const char* order;
        int movedTo;  // -1: nothing moved
    } cases[] = {
        {1, 3, upper, 3, "acbde", 2}, {1, 3, lower, 4, "acdbe", 3},  {3, 0, upper, 0, "dabce", 0},
        {0, -1, 0, 5, "bcdea", 4},    {2, 2, lower, 3, "abcde", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // Start from "abcde" each time.
        while (view.items().rowCount()) view.items().removeRow(0);
        for (const char* name : {"a", "b", "c", "d", "e"}) view.addLine({name, "/music"});
        moved.clear();

        const QPoint start = rowRect(c.from).center();
        press(port(), start);
        moveHeld(port(), start + QPoint(3, 0));
        EXPECT_EQ(view.insertionRow(), -1);  // 3 pixels are not a drag yet
        const QPoint over = c.overRow < 0 ? QPoint(start.x(), rowRect(4).bottom() + 20)
                                          : rowRect(c.overRow).center() + QPoint(0, c.offset);
        moveHeld(port(), over);
        EXPECT_EQ(view.insertionRow(), c.insertion);
        const QRect marker = view.markerRect();
        // The boundary is the top of the insertion row, or one below the last row when inserting
        // at the end.
        const int boundary = c.insertion < 5 ? rowRect(c.insertion).top() : rowRect(4).bottom() + 1;
        EXPECT_EQ(marker.center().y(), boundary);
        // The marker is 7 pixels tall and centred on the boundary, with a black line along it.
        EXPECT_EQ(marker.height(), 7);
        const QImage shot = port().grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(marker.center().x(), boundary)), QColor(Qt::black));
        EXPECT_EQ(QColor(shot.pixel(marker.left(), boundary + 2)),
                  QColor(Qt::black));  // an end bar

        release(port(), over);
        EXPECT_EQ(view.insertionRow(), -1);
        EXPECT_EQ(order(), c.order);
        // Dropping c into the gap right after itself leaves the order as it was and fires no
        // OnMoved.
        EXPECT_EQ(moved, c.movedTo < 0 ? std::vector<int>{} : std::vector<int>{c.movedTo});
    }

    // DragCol limits the marker to its column.
    view.DragCol = 1;
    press(port(), rowRect(0).center());
    moveHeld(port(), rowRect(2).center());
    // With DragCol set, the marker spans only that column's section of the viewport.
    EXPECT_EQ(view.markerRect().left(), view.header()->sectionViewportPosition(1));
    EXPECT_EQ(view.markerRect().width(), view.header()->sectionSize(1));
    release(port(), rowRect(2).center());
}

// Without DragItems, crossing the 3-pixel threshold hands the drag to OnBeginDrag exactly once,
// and the lines keep their order.
TEST_F(ListViewTest, WithoutDragItemsTheOwnerGetsTheDrag) {
    int begun = 0;
    view.OnBeginDrag = [&](TSListView&) { ++begun; };
    const QPoint start = rowRect(1).center();
    press(port(), start);
    moveHeld(port(), start + QPoint(0, 3));
    EXPECT_EQ(begun, 0);
    moveHeld(port(), start + QPoint(0, 4));
    moveHeld(port(), start + QPoint(0, 30));
    release(port(), start + QPoint(0, 30));
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(order(), "abcde");
    EXPECT_TRUE(moved.empty());
}

TEST_F(ListViewTest, ActivationSelectionAndEditing) {
    std::vector<QString> activated;
    std::vector<int> selected;
    view.OnActivateItems = [&](TSListView&, const std::vector<QStandardItem*>& items) {
        for (QStandardItem* item : items) activated.push_back(item->text());
    };
    view.OnSelect = [&](TSListView&, int row) { selected.push_back(row); };

    click(port(), rowRect(1).center());
    EXPECT_TRUE(activated.empty());  // a single click only selects
    // Each selection change is reported once. Return on the already selected line adds no report,
    // so the list ends with 1, 2, 3.
    EXPECT_EQ(selected, std::vector<int>{1});
    doubleClick(port(), rowRect(2).center());
    EXPECT_EQ(activated, std::vector<QString>{"c"});
    // With OneClick on, a single click both selects and activates.
    view.OneClick = true;
    click(port(), rowRect(3).center());
    EXPECT_EQ(activated, (std::vector<QString>{"c", "d"}));
    key(view, Qt::Key_Return);
    EXPECT_EQ(activated.back(), "d");
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 3}));

    view.setFocus();
    // F2 opens a line editor on the focused line, showing its caption.
    QTest::keyClick(&view, Qt::Key_F2);
    const auto* editor = port().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);  // the caption editor of the focused line
    EXPECT_EQ(editor->text(), "d");
}

TEST(STreeView, DragStartsBeyondThreePixelsAndAClickInPlaceSelects) {
    // This test has no fixture, so it starts the application itself.
    test::ensureOffscreenApplication();
    QStandardItemModel model;
    for (const char* name : {"Music", "Podcasts", "Radio"}) {
        // Each node gets a child row, so every top-level row can be expanded.
        auto* node = new QStandardItem(name);
        node->appendRow(new QStandardItem("child"));
        model.appendRow(node);
    }
    TSTreeView tree;
    tree.setModel(&model);
    tree.resize(240, 160);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    std::vector<QPoint> drags;
    tree.OnBeginDrag = [&](TSTreeView&, int x, int y) { drags.emplace_back(x, y); };
    QWidget& port = *tree.viewport();
    const QPoint start = tree.visualRect(model.index(1, 0)).center();

    press(port, start);
    // A move of 3 pixels on each axis is no drag; 4 pixels on one axis starts one.
    moveHeld(port, start + QPoint(-3, 3));
    EXPECT_TRUE(drags.empty());
    moveHeld(port, start + QPoint(4, 0));
    moveHeld(port, start + QPoint(40, 0));
    release(port, start + QPoint(40, 0));
    // OnBeginDrag receives the press point, not the point where the threshold was crossed.
    EXPECT_EQ(drags, std::vector<QPoint>{start});

    const QPoint third = tree.visualRect(model.index(2, 0)).center();
    // A click in place selects the item and starts no drag.
    click(port, third);
    EXPECT_EQ(tree.currentIndex(), model.index(2, 0));
    EXPECT_EQ(drags.size(), 1u);
}

}  // namespace
}  // namespace sv::controls
