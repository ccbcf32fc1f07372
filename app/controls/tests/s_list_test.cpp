// TSList driven as a menu and as a plain list: geometry with margins, bars
// and strips, scrolling, choosing by mouse and keys, dragging items out, and
// a screenshot of a menu-like list.
#include <gtest/gtest.h>

#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <span>

#include "app/controls/drag_record.h"
#include "app/controls/list_item_text.h"
#include "app/controls/s_drop_file_source.h"
#include "app/controls/s_list.h"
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

// WithApplication is listed first, so the application exists before `list` is built.
class ListTest : private test::WithApplication, public testing::Test {
  protected:
    ListTest() {
        list.resize(160, 96);  // item area 90 high: exactly five 18-pixel rows
        // The handlers record every chosen item and count every selection change, for the tests to
        // check.
        list.OnClick = [this](TSList&, TItemRec& item) { chosen.push_back(&item); };
        list.OnSelect = [this](TSList&, TItemRec*) { ++selects; };
    }

    // Item i gets caption "Item i", command "cmdi" and data i, so a chosen or dragged item can be
    // identified.
    void fill(int count) {
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TItemRec>();
            item->caption = QStringLiteral("Item %1").arg(i);
            item->command = QStringLiteral("cmd%1").arg(i);
            item->data = i;
            list.AddItem(std::move(item));
        }
    }

    QPoint centreOf(int index) const { return list.ItemRect(index).center(); }

    TSList list;
    std::vector<TItemRec*> chosen;
    int selects = 0;
};

// Each row holds the widget height, the caption and status bar heights, the item count, whether
// scroll strips appear and how many rows are visible, with 18-pixel rows throughout.
TEST(SListGeometry, StripsOnlyWhenTheItemAreaIsTooSmall) {
    const struct {
        int height, caption, status, count;
        bool strips;
        int visible;
    } cases[] = {
        {96, 0, 0, 5, false, 5},  // exactly as many as fit
        {96, 0, 0, 6, true, 4},
        {96, 0, 0, 0, false, 5},
        // The whole client height (90 div 18 = 5) would say five fit; the
        // item area (84) holds four, so five need the strips.
        {90, 0, 0, 5, true, 3},
        {90, 0, 0, 4, false, 4},
        // Caption and status bars take their share too.
        {120, 20, 0, 6, true, 4},
        {120, 20, 0, 5, false, 5},
        {130, 20, 20, 5, true, 3},
        {10, 0, 0, 1, true, 0},  // too small for a row: never a negative count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.count);
        // The arguments are the client rectangle, the row height, the caption and status heights,
        // and the item count.
        SListGeometry g{QRect(0, 0, 160, c.height), 18, c.caption, c.status, c.count};
        EXPECT_EQ(g.allFit(), !c.strips);
        EXPECT_EQ(g.topStrip().isEmpty(), !c.strips);
        EXPECT_EQ(g.visibleCount(), c.visible);
        // Every row the list shows lies inside the item area.
        const QRect area = g.itemArea();
        const int shown = std::min(c.count, c.visible);
        if (shown > 0) {
            EXPECT_LE(g.itemRect(shown - 1, 0).bottom(), area.bottom());
        }
        // The 10-pixel case is left out, since it has no room for strips around an item area.
        if (c.strips && c.height > 20) {
            EXPECT_EQ(g.topStrip().bottom() + 1, area.top());
            EXPECT_EQ(g.bottomStrip().top(), area.bottom() + 1);
        }
    }
}

// `fits` holds five items without strips, while `scrolls` has twenty and so shows strips that push
// the first row down: y 11 is still the strip, y 12 the first row. The second number is the top
// item, added to the row found.
TEST(SListGeometry, ItemAtPoint) {
    SListGeometry fits{QRect(0, 0, 160, 96), 18, 0, 0, 5};
    SListGeometry scrolls{QRect(0, 0, 160, 96), 18, 0, 0, 20};
    const struct {
        const SListGeometry* geometry;
        int y, top, item;
    } cases[] = {
        {&fits, 3, 0, -1},  // the area's top edge itself is outside
        {&fits, 4, 0, 0},       {&fits, 20, 0, 0},      {&fits, 21, 0, 1},     {&fits, 92, 0, 4},
        {&fits, 93, 0, -1},     {&fits, -5, 0, -1},     {&scrolls, 11, 0, -1}, {&scrolls, 12, 0, 0},
        {&scrolls, 12, 7, 7},   {&scrolls, 84, 16, -1},  // below the last row: the bottom strip
        {&scrolls, 82, 16, 19},
    };
    // A y outside every row, whether above, below or on a strip, gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(c.geometry->itemAt(c.y, c.top), c.item) << c.y << " top " << c.top;
}

// With twenty items the strips leave room for four rows.
TEST_F(ListTest, IndexTopItemCenterItemAndEndUpdate) {
    fill(20);
    const int v = list.VisibleCount();
    ASSERT_EQ(v, 4);
    list.SetIndex(15);
    // An index below the view becomes its bottom row: 15 - 4 + 1 = 12.
    EXPECT_EQ(list.TopItem(), 15 - v + 1);
    list.SetIndex(2);
    EXPECT_EQ(list.TopItem(), 2);
    EXPECT_EQ(selects, 2);
    // Setting the current index again, or an out-of-range index of -1 or 20, changes nothing and
    // fires no OnSelect.
    for (const int ignored : {2, -1, 20}) list.SetIndex(ignored);
    EXPECT_EQ(list.Index(), 2);
    EXPECT_EQ(selects, 2);

    // Centring puts the item half a view below the top, so 10 gives 8. The top is clamped to 0 and
    // to count minus visible, 20 - 4 = 16, so both 19 and 25 give 16.
    const struct { int centre, top; } centres[] = {{10, 8}, {0, 0}, {19, 16}, {25, 16}};
    for (const auto& c : centres) {
        list.CenterItem(c.centre);
        EXPECT_EQ(list.TopItem(), c.top) << c.centre;
    }

    // Inside an update nothing is corrected; the outermost EndUpdate does it.
    list.SetIndex(19);
    list.BeginUpdate();
    list.BeginUpdate();
    // Clear inside nested updates leaves Index at 19, even though that item no longer exists.
    list.Clear();
    EXPECT_EQ(list.Index(), 19);
    fill(3);
    list.EndUpdate();
    EXPECT_EQ(list.Index(), 19);
    list.EndUpdate();
    // The outermost EndUpdate clamps Index to the last of the three items and brings the top back
    // to 0.
    EXPECT_EQ(list.Index(), 2);
    EXPECT_EQ(list.TopItem(), 0);
    list.SetCur(1);
    list.BeginUpdate();
    list.Clear();
    list.EndUpdate();
    // After a clear with no items, Index and Cur both become -1, and Item returns null for a
    // missing index.
    EXPECT_EQ(list.Index(), -1);
    EXPECT_EQ(list.Cur(), -1);
    EXPECT_EQ(list.Item(0), nullptr);
}

// A leading number with a separator made of spaces, dots, dashes or a bracket is dropped. A
// caption that is only a number, or a number followed by a comma, is kept.
TEST(ListItemText, LeadingTrackNumber) {
    const struct {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"01 - Harbour Lights", "Harbour Lights"},
        {"7. Intro", "Intro"},
        {"3) Waltz", "Waltz"},
        {"12.-Coda", "Coda"},
        {"12, Waltz", ", Waltz"},  // a comma is not part of the number
        {"Track 01", "Track 01"},
        {"1984", "1984"},  // a title that is all number stays visible
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(withoutTrackNumber(c.caption), c.shown) << c.caption;
}

TEST(ListItemText, CaptionsLoseTheirStartBehindDots) {
    // QFontMetrics needs a running application, and this test has no fixture to make one.
    test::ensureOffscreenApplication();
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString text = QStringLiteral("Harbour Lights - Extended Night Version");
    const int full = metrics.horizontalAdvance(text);
    // At exactly the full width the text is returned whole.
    EXPECT_EQ(elideFromStart(text, metrics, full), text);
    for (const int width : {full - 1, full / 2, 30}) {
        const QString shown = elideFromStart(text, metrics, width);
        EXPECT_TRUE(shown.startsWith("...")) << width;
        EXPECT_TRUE(text.endsWith(shown.mid(3))) << width;
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
        // One more character would no longer fit.
        const QString longer = "..." + text.right(shown.size() - 3 + 1);
        EXPECT_GT(metrics.horizontalAdvance(longer), width);
    }
    // Zero, negative and 3-pixel widths leave no room even for the dots, so the result is empty.
    for (const int width : {0, -5, 3}) EXPECT_TRUE(elideFromStart(text, metrics, width).isEmpty());
}

// In a plain list a single click only moves Index, and a double click chooses.
TEST_F(ListTest, PlainListChoosesByDoubleClickMenuBySingleClick) {
    fill(3);
    click(list, centreOf(1));
    EXPECT_EQ(list.Index(), 1);
    EXPECT_TRUE(chosen.empty());
    doubleClick(list, centreOf(2));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->data, 2);

    // With hot tracking on, the list acts as a menu and a single left click chooses.
    list.SetHotTrack(true);
    chosen.clear();
    click(list, centreOf(0));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_FALSE(chosen[0]->submenuWanted);
    // A right click chooses only an item with hasSubmenu, and always as the gesture.
    chosen.clear();
    click(list, centreOf(1), Qt::RightButton);
    EXPECT_TRUE(chosen.empty());
    list.Item(1)->hasSubmenu = true;
    click(list, centreOf(1), Qt::RightButton);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(chosen[0]->submenuWanted);
}

// Clicks on an item with a submenu count as the submenu gesture when they land within 6 pixels
// either side of the arrow column, 8 pixels in from the item's right edge. The vertical position
// within the row does not matter.
TEST_F(ListTest, SubmenuGestureWithinSixPixelsOfTheArrow) {
    fill(2);
    list.SetHotTrack(true);
    TItemRec& item = *list.Item(0);
    item.hasSubmenu = true;
    int ownClicks = 0;
    // The item's own OnClick receives all six clicks, and the list's OnClick receives none.
    item.OnClick = [&](TSList&, TItemRec&) { ++ownClicks; };  // takes precedence
    const QRect rect = list.ItemRect(0);
    const int arrow = rect.x() + rect.width() - 8;
    const struct {
        QPoint at;
        bool gesture;
    } cases[] = {
        {{arrow, rect.center().y()}, true},     {{arrow - 6, rect.center().y()}, true},
        {{arrow + 6, rect.center().y()}, true}, {{arrow - 7, rect.center().y()}, false},
        {{20, rect.center().y()}, false},       {{arrow, rect.top() + 1}, true},
    };
    for (const auto& c : cases) {
        click(list, c.at);
        EXPECT_EQ(item.submenuWanted, c.gesture) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(ownClicks, 6);
    EXPECT_TRUE(chosen.empty());
    // A separator is never chosen.
    list.Item(1)->caption.clear();
    // An item with an empty caption is a separator. Index 7 is beyond the two items, and neither
    // call chooses anything.
    list.ItemClick(1, false);
    list.ItemClick(7, false);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ListTest, DragStartsBeyondThreePixelsWithTheItemRecord) {
    fill(3);
    list.SetHotTrack(true);
    list.RegisterDragDrop();
    list.Item(1)->tagNumber = 42;
    // The file for an item comes from OnGetFile; for data 2 the path stays empty, so that item
    // cannot be dragged.
    list.OnGetFile = [](TSList&, TItemRec& item, QString& path) {
        if (item.data != 2) path = QStringLiteral("/music/item %1.mp3").arg(item.data);
    };
    struct Started {
        QList<QUrl> urls;
        QByteArray block;
        QSize image;
        QPoint hotSpot;
    };
    std::vector<Started> drags;
    // The drag source's execute hook records the QDrag in place of running it, so the test can
    // inspect it without a drag loop.
    list.dragSource()->execute = [&](QDrag& drag) {
        drags.push_back({drag.mimeData()->urls(), drag.mimeData()->data(kPrivateDataMime),
                         drag.pixmap().size(), drag.hotSpot()});
    };
    const QPoint start = centreOf(1);
    press(list, start);
    // A move of 3 pixels on each axis is not yet a drag; 4 pixels on one axis is.
    moveHeld(list, start + QPoint(3, -3));
    EXPECT_TRUE(drags.empty());
    moveHeld(list, start + QPoint(0, 4));
    ASSERT_EQ(drags.size(), 1u);
    release(list, start + QPoint(0, 4));
    EXPECT_TRUE(chosen.empty());  // the press became a drag, not a choice

    EXPECT_EQ(drags[0].urls, QList<QUrl>{QUrl::fromLocalFile("/music/item 1.mp3")});
    // The drag image is the item's size, and the hot spot is the press point relative to the
    // item's top-left corner.
    EXPECT_EQ(drags[0].image, list.ItemRect(1).size());
    EXPECT_EQ(drags[0].hotSpot, start - list.ItemRect(1).topLeft());
    // The private MIME block decodes back into the item's path, caption, command, tag number and
    // data.
    const auto record = decodeDragRecord(std::span(
        reinterpret_cast<const std::byte*>(drags[0].block.constData()), drags[0].block.size()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->file, "/music/item 1.mp3");
    EXPECT_EQ(record->caption, "Item 1");
    EXPECT_EQ(record->command, "cmd1");
    EXPECT_EQ(record->tagNumber, 42);
    EXPECT_EQ(record->data, 1);

    // No path, no drag; and the press still chooses on release.
    press(list, centreOf(2));
    moveHeld(list, centreOf(2) + QPoint(10, 0));
    release(list, centreOf(2) + QPoint(10, 0));
    EXPECT_EQ(drags.size(), 1u);
    ASSERT_EQ(chosen.size(), 1u);
}

// Holding the middle button and moving away from the press point sets a scroll speed from the
// vertical distance.
TEST_F(ListTest, MiddleButtonAndStripScrolling) {
    fill(20);
    const QPoint origin = centreOf(1);
    press(list, origin, Qt::MiddleButton);
    const struct {
        int dy, step;
    } cases[] = {{3, 0},  {4, 1},   {12, 1},   {13, 2},  {33, 4},
                 {-3, 0}, {-4, -1}, {-12, -1}, {-13, -2}};
    for (const auto& c : cases) {
        moveHeld(list, origin + QPoint(0, c.dy), Qt::MiddleButton);
        EXPECT_EQ(list.scrollStep(), c.step) << c.dy;
    }
    moveHeld(list, origin + QPoint(0, 24), Qt::MiddleButton);
    // Scrolling runs on time rather than on mouse moves, so the test waits 100 ms for it to
    // advance.
    QTest::qWait(100);
    EXPECT_GT(list.TopItem(), 0);
    release(list, origin, Qt::MiddleButton);
    EXPECT_EQ(list.scrollStep(), 0);

    // A plain list scrolls while a strip is held, and keeps Index in view.
    list.CenterItem(0);
    list.SetIndex(0);
    const QPoint bottomStrip = list.listGeometry().bottomStrip().center();
    press(list, bottomStrip);
    EXPECT_EQ(list.scrollStep(), 1);
    QTest::qWait(100);
    EXPECT_GT(list.TopItem(), 0);
    // While the strip scrolls, Index is pulled along to stay in view; here it sits at the new top
    // row.
    EXPECT_EQ(list.Index(), list.TopItem());
    release(list, bottomStrip);
    EXPECT_EQ(list.scrollStep(), 0);
}

// Index starts at -1, so Down selects item 0. Up and Down stop at the ends. PageUp moves one view
// height and is clamped at 0, and PageDown moves one view height down from 0.
TEST_F(ListTest, Keys) {
    fill(10);
    const int v = list.VisibleCount();
    const struct {
        int key, index;
    } cases[] = {
        {Qt::Key_Down, 0},   {Qt::Key_Up, 0},         {Qt::Key_End, 9},
        {Qt::Key_Down, 9},   {Qt::Key_PageUp, 9 - v}, {Qt::Key_PageUp, 9 - 2 * v},
        {Qt::Key_PageUp, 0}, {Qt::Key_PageDown, v},   {Qt::Key_Home, 0},
    };
    for (const auto& c : cases) {
        key(list, c.key);
        EXPECT_EQ(list.Index(), c.index) << c.key;
        // After every key, Index lies within the visible rows.
        EXPECT_LE(list.TopItem(), list.Index());
        EXPECT_GT(list.TopItem() + v, list.Index());
    }
    // Right chooses only an item that has a submenu, and then chooses it as the submenu gesture.
    // Return chooses any item.
    key(list, Qt::Key_Right);  // no submenu here: nothing chosen
    EXPECT_TRUE(chosen.empty());
    key(list, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1u);
    list.Item(0)->hasSubmenu = true;
    key(list, Qt::Key_Right);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(chosen[1]->submenuWanted);
}

TEST_F(ListTest, PaintsMarksAndLetsAMenuComposeThePicture) {
    const QColor graphite(0x22, 0x25, 0x2a), glyph(0xc9, 0xcf, 0xd6), amber(0xff, 0xa6, 0x2b);
    list.SetColor(graphite);
    list.SetFontColor(glyph);
    list.SetSelColor(amber);
    list.SetSelTextColor(graphite);
    list.SetFrameColor(QColor(0x10, 0x12, 0x15));
    list.SetCurColor(amber);
    list.Checks = true;
    // The list is set up as a checkable menu with a right-hand column 34 pixels wide, to fit texts
    // such as "4:31".
    list.rightColumnWidth = 34;
    list.resize(220, 150);
    list.SetCaption(QStringLiteral("Recent playlists"));
    const char* captions[] = {"Harbour Lights",
                              "03 - Morning Tide",
                              "",
                              "Favourites",
                              "Evening Set",
                              "A very long name that cannot fit in this menu",
                              "Night Radio",
                              "Last"};
    for (const char* caption : captions) {
        auto item = std::make_unique<TItemRec>();
        item->caption = QString::fromUtf8(caption);
        list.AddItem(std::move(item));
    }
    // hideNumbers shows "03 - Morning Tide" without its track number. The third caption is empty,
    // so that item is a separator.
    list.hideNumbers = true;
    list.Item(0)->checked = true;
    list.Item(0)->rightText = QStringLiteral("4:31");
    list.Item(3)->isSubmenu = true;
    list.Item(4)->hasSubmenu = true;
    list.SetCur(1);
    list.SetIndex(4);
    int composed = 0;
    // The compose hook receives the finished picture at device pixels, which is the widget size
    // times the device pixel ratio.
    list.OnComposePicture = [&](QImage& picture) {
        ++composed;
        EXPECT_EQ(picture.size(), list.size() * list.devicePixelRatioF());
    };
    // Eight items under a caption in 150 pixels do not all fit, so the picture includes the scroll
    // strips.
    ASSERT_TRUE(list.scrollStripsShown());
    const QImage shot = list.grab().toImage();
    EXPECT_GE(composed, 1);

    // SONVEL_SCREENSHOT_DIR is a compile-time macro naming where the screenshot is saved.
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + "/s_list.png"));

    const QRect highlighted = list.ItemRect(4);
    // The highlight fills the item at Index, sampled two pixels above the item's bottom edge.
    EXPECT_EQ(QColor(shot.pixel(highlighted.center().x(), highlighted.bottom() - 2)), amber);
    const QRect checked = list.ItemRect(0);
    EXPECT_EQ(QColor(shot.pixel(checked.left() + 8, checked.center().y())), glyph);  // the dot
    const QRect current = list.ItemRect(1);
    EXPECT_EQ(QColor(shot.pixel(current.left() + 6, current.center().y())), amber);  // the triangle
    const QRect separator = list.ItemRect(2);
    // A separator is drawn as a line in the frame colour, nine pixels below its item's top.
    EXPECT_EQ(QColor(shot.pixel(separator.center().x(), separator.top() + 9)), list.FrameColor());
    // Caption bar: black.
    EXPECT_EQ(QColor(shot.pixel(list.width() - 3, 2)), QColor(Qt::black));
}

}  // namespace
}  // namespace sv::controls
