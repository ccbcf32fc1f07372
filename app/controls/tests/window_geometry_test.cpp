// The arithmetic of a skinned window's own moving and sizing, as tables:
// border hits and their cursors, border drags with their limits, and pushing
// a window back into the work area; and the display environment the program
// asks for.
#include <QFontMetrics>
#include <QToolTip>

#include "app/controls/display_environment.h"
#include "app/controls/tests/window_fixture.h"
#include "app/controls/tip_text.h"
#include "app/controls/window_geometry.h"
#include "app/controls/window_kind.h"

namespace sv::controls::test {
namespace {

// Points are on a 400×300 client area with 4-pixel border strips and 16-pixel corner segments.
// Each point is also checked with borders off, where it must give none.
TEST_F(SkinWindow, BorderHitTestOfA400x300Window) {
    struct Case {
        QPoint point;
        BorderHit hit;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {{2, 10}, BorderHit::topLeft, Qt::SizeFDiagCursor},
        {{2, 150}, BorderHit::left, Qt::SizeHorCursor},
        {{200, 2}, BorderHit::top, Qt::SizeVerCursor},
        {{398, 290}, BorderHit::bottomRight, Qt::SizeFDiagCursor},
        {{200, 150}, BorderHit::none, Qt::ArrowCursor},
        {{397, 150}, BorderHit::right, Qt::SizeHorCursor},
        {{396, 150}, BorderHit::none, Qt::ArrowCursor},  // x > W - 4 only
        {{10, 2}, BorderHit::topLeft, Qt::SizeFDiagCursor},
        {{390, 2}, BorderHit::topRight, Qt::SizeBDiagCursor},
        {{2, 290}, BorderHit::bottomLeft, Qt::SizeBDiagCursor},
        {{200, 297}, BorderHit::bottom, Qt::SizeVerCursor},
        {{2, 284}, BorderHit::left, Qt::SizeHorCursor},  // y > H - 16 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(borderHitAt(c.point, {400, 300}, true), c.hit);
        EXPECT_EQ(borderCursor(c.hit), c.cursor);
        EXPECT_EQ(borderHitAt(c.point, {400, 300}, false), BorderHit::none);
    }

    // A window has borders only when sizeable and not rolled up.
    FrameWindow fixed(1), sizeable(2);
    // Kind 1 is not sizeable and kind 2 is. The sizeable window is resized to 400×300 so its
    // strips match the table above.
    sizeable.resize(400, 300);
    EXPECT_EQ(fixed.borderAt({2, 10}), BorderHit::none);
    EXPECT_EQ(sizeable.borderAt({2, 10}), BorderHit::topLeft);
    // Rolling up removes the borders even though the kind stays sizeable.
    sizeable.toggleRollup();
    EXPECT_EQ(sizeable.borderAt({2, 10}), BorderHit::none);
}

TEST_F(SkinWindow, BorderDragsKeepTheirLimits) {
    const QRect area(0, 0, 1000, 800);
    // Start runs from left 100 to right 500 and from top 100 to bottom 400. A topLeft drag of
    // (−500,−500) gives −400 on both axes, which is clamped to the area's 0, so the rect is
    // (0,0,500,400).
    const QRect start(100, 100, 400, 300);
    struct Case {
        BorderHit edge;
        QPoint delta;
        QRect expected;
    };
    const Case cases[] = {
        // Left border 500 px right: 120 wide, right edge kept.
        {BorderHit::left, {500, 0}, QRect(380, 100, 120, 300)},
        {BorderHit::right, {-500, 0}, QRect(100, 100, 120, 300)},
        // Rollup 20 is the least height.
        {BorderHit::top, {0, 500}, QRect(100, 380, 400, 20)},
        {BorderHit::bottom, {0, -500}, QRect(100, 100, 400, 20)},
        {BorderHit::bottomRight, {30, 40}, QRect(100, 100, 430, 340)},
        {BorderHit::topLeft, {-30, -40}, QRect(70, 60, 430, 340)},
        // Edges stop at the work area.
        {BorderHit::right, {900, 0}, QRect(100, 100, 900, 300)},
        {BorderHit::topLeft, {-500, -500}, QRect(0, 0, 500, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.edge) << " by " << c.delta.x() << "," << c.delta.y());
        // The 20 passed as minHeight is what stops the top and bottom drags at 20 high.
        EXPECT_EQ(sizedRect(start, c.edge, c.delta, 20, area), c.expected);
    }
}

TEST_F(SkinWindow, WindowsAreKeptInsideTheWorkArea) {
    // The area ends at x 1000 and y 800. A rect at x 900 and 300 wide overhangs by 200, so it
    // moves to 700.
    const QRect area(0, 30, 1000, 770);  // a panel along the top
    struct Case {
        QRect rect, expected;
    };
    const Case cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},
        {{100, 700, 300, 200}, {100, 600, 300, 200}},  // pushed up by the overhang
        {{-50, 10, 300, 200}, {0, 30, 300, 200}},
        {{900, 100, 300, 200}, {700, 100, 300, 200}},
        // Larger than the area: aligned to its right and bottom.
        {{-10, 0, 1200, 900}, {-200, -100, 1200, 900}},
    };
    // Streaming the x coordinate labels a failing case.
    for (const Case& c : cases) EXPECT_EQ(keptInside(c.rect, area), c.expected) << c.rect.x();
}

TEST_F(SkinWindow, KindsChooseTheirFrameAndPagers) {
    struct Case {
        int kind;
        std::string_view description;
        bool sizeable, left, right;
    };
    const Case cases[] = {
        {0, "dialog.skn", false, false, false},  {1, "window.skn", false, false, false},
        {2, "sizewin.skn", true, false, false},  {3, "window.skn", false, true, false},
        {4, "window.skn", false, true, true},    {5, "sizewin.skn", true, true, false},
        {6, "sizewin.skn", true, true, true},    {7, "dialog.skn", false, false, false},
        {-1, "dialog.skn", false, false, false},
    };
    for (const Case& c : cases) {
        const WindowKind kind = windowKind(c.kind);
        EXPECT_EQ(kind.description, c.description) << c.kind;
        EXPECT_EQ(kind.sizeable, c.sizeable) << c.kind;
        EXPECT_EQ(kind.leftPager, c.left) << c.kind;
        EXPECT_EQ(kind.rightPager, c.right) << c.kind;
    }
}

TEST_F(SkinWindow, ProgramAsksForXcbAndUnscaledPixels) {
    using Changes = EnvironmentChanges;
    const Changes both{{"QT_QPA_PLATFORM", "xcb"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}};
    const Changes unscaled{{"QT_ENABLE_HIGHDPI_SCALING", "0"}};
    // ":0" with a null or empty second argument asks for both changes. A "wayland" second
    // argument, or a null first one, leaves only the scaling change. The last case, with "1"
    // third, yields none.
    EXPECT_EQ(displayEnvironmentChanges(":0", nullptr, nullptr), both);
    EXPECT_EQ(displayEnvironmentChanges(":0", "", nullptr), both);
    EXPECT_EQ(displayEnvironmentChanges(":0", "wayland", nullptr), unscaled);
    EXPECT_EQ(displayEnvironmentChanges(nullptr, nullptr, nullptr), unscaled);
    EXPECT_EQ(displayEnvironmentChanges("", nullptr, "1"), Changes{});
}

TEST_F(SkinWindow, TipsArePlainTextWrappedAt300Pixels) {
    const QFont font = QToolTip::font();
    // The phrase is 32 characters, so the tip is 256 characters, enough to need more than one line
    // in the tooltip font.
    const QString longTip = QString("volume balance equaliser preamp ").repeated(8);
    const QStringList lines = wrapTipLines(longTip, font);
    ASSERT_GT(lines.size(), 1);
    const QFontMetrics metrics(font);
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), kMaxTipWidth);
    // Rejoining and collapsing the spaces must give back the original text, so wrapping lost
    // nothing and broke no word here.
    EXPECT_EQ(lines.join(' ').simplified(), longTip.simplified());

    // Markup in a tip is shown as written.
    const QString markup = tipMarkup("<b>Close</b> & go", font);
    // Finding the escaped tags and ampersand shows that the markup is shown as text.
    EXPECT_TRUE(markup.contains("&lt;b&gt;Close&lt;/b&gt; &amp; go")) << markup.toStdString();
    // An empty tip gives empty markup, not an empty paragraph.
    EXPECT_TRUE(tipMarkup({}, font).isEmpty());
}

}  // namespace
}  // namespace sv::controls::test
