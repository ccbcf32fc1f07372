// Painting skin controls into images, checked pixel by pixel, and which
// control a point finds where controls overlap.
#include <gtest/gtest.h>

#include <QPainter>

#include "app/skin/gradient.h"
#include "app/skin/skin_paint.h"
#include "app/skin/tests/skin_fixture.h"

namespace sv::skin {
namespace {

constexpr QRgb kBlank = 0xff101010;

// A bitmap whose pixel (x, y) has red x and green y: a source is recognised
// by the pixels it gives.
QImage coordinateBitmap(int width = 64, int height = 64) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

QImage paint(const TSkin& skin, QSize size = {32, 24}, QRect update = {}) {
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(kBlank);
    QPainter painter(&canvas);
    const SkinRect layout = clientRect(size.width(), size.height());
    paintControls(painter, skin, layout, update.isNull() ? canvas.rect() : update);
    return canvas;
}

std::shared_ptr<TSkin> skinOf(const char* description, QImage bitmap = coordinateBitmap()) {
    SkinLoadResult result = test::skinFromText(description, std::move(bitmap));
    EXPECT_TRUE(result) << result.error;
    return result.skin;
}

TEST(SkinPaint, ColourFillsTheAreaOfItsState) {
    auto skin = skinOf("shape=rect 2 3 !2 !3\nfill=color\nnormal=#FF0000\ndown=#00FF00");
    QImage image = paint(*skin);
    EXPECT_EQ(image.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(29, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 20), kBlank);  // right edge is not painted
    EXPECT_EQ(image.pixel(1, 3), kBlank);
    skin->controls[0].state = SkinState::down;
    EXPECT_EQ(paint(*skin).pixel(10, 10), qRgb(0, 255, 0));
    skin->controls[0].state = SkinState::hilite;  // no value: black
    EXPECT_EQ(paint(*skin).pixel(10, 10), qRgb(0, 0, 0));
}

TEST(SkinPaint, TilesRepeatWithoutSeamsAndStopAtTheArea) {
    // Source 3 x 2 at (5, 7), tiled over an area of 8 x 5 at (1, 1).
    const QImage image = paint(*skinOf("shape=rect 1 1 9 6\nnormal=5 7 8 9"));
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool inside = x >= 1 && x < 9 && y >= 1 && y < 6;
            const QRgb expected = inside ? qRgb(5 + (x - 1) % 3, 7 + (y - 1) % 2, 0) : kBlank;
            ASSERT_EQ(image.pixel(x, y), expected);
        }
    }
}

TEST(SkinPaint, SourcesAreClippedToTheBitmap) {
    // The source reaches past the 8 x 8 bitmap's right edge: tiles are its 2
    // columns inside, repeated.
    const QImage image =
        paint(*skinOf("shape=rect 0 0 6 1\nnormal=6 0 20 1", coordinateBitmap(8, 8)));
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.pixel(x, 0), qRgb(6 + x % 2, 0, 0)) << x;
    EXPECT_EQ(paint(*skinOf("shape=full\nnormal=90 90 99 99")).pixel(0, 0), kBlank);
}

TEST(SkinPaint, StatesTakeTheirSources) {
    // A position-only source takes the control's size; hilite moves by the
    // skin offset; hilitedown falls back to the down source.
    auto skin = skinOf("shape=rect 0 0 4 4\nnormal=10 20 1\ndown=30 40 34 44\n..\nhilite=0 8");
    const QPoint origins[] = {{10, 20}, {10, 28}, {30, 40}, {30, 40}};
    for (int state = 0; state < 4; ++state) {
        skin->controls[0].state = SkinState(state);
        const QImage image = paint(*skin);
        const QPoint from = origins[state];
        EXPECT_EQ(image.pixel(0, 0), qRgb(from.x(), from.y(), 0)) << state;
        EXPECT_EQ(image.pixel(3, 3), qRgb(from.x() + 3, from.y() + 3, 0)) << state;
        EXPECT_EQ(image.pixel(4, 4), kBlank) << state;
    }
}

TEST(SkinPaint, DefaultSourceIsTheShapeOnTheBitmap) {
    // Drawn like the window at its default size: every pixel comes from the
    // same place of the bitmap, whatever the window's size.
    const QImage image =
        paint(*skinOf("shape=rect !10 2 !0 6", coordinateBitmap(40, 30)), QSize(50, 10));
    EXPECT_EQ(image.pixel(40, 2), qRgb(30, 2, 0));
    EXPECT_EQ(image.pixel(49, 5), qRgb(39, 5, 0));
}

TEST(SkinPaint, GradientCornersAndDiagonal) {
    auto skin =
        skinOf("shape=rect 0 0 11 11\nfill=gradient\nnormal=#FF0000 #00FF00 #0000FF #FFFFFF");
    const QImage image = paint(*skin);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    // On the shared diagonal both triangles blend only top-right and bottom-left.
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 128, 128));
    EXPECT_EQ(image.pixel(5, 0), qRgb(128, 128, 0));
    EXPECT_EQ(image.pixel(11, 0), kBlank);
    // Only the update rectangle is drawn, in the whole area's colours.
    const QImage part = paint(*skin, {32, 24}, QRect(10, 10, 5, 5));
    EXPECT_EQ(part.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(part.pixel(0, 0), kBlank);
}

TEST(SkinPaint, PolygonsClipTheirFill) {
    // A right triangle with its right angle at the top-left.
    const QImage image = paint(*skinOf("shape=polygon 0 0 20 0 0 20\nfill=color\nnormal=#FFFFFF"));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(18, 18), kBlank);  // in the bounding box, outside the triangle
    EXPECT_EQ(image.pixel(12, 12), kBlank);
    EXPECT_EQ(image.pixel(25, 2), kBlank);
}

TEST(SkinPaint, UnshapedControlsPaintNothing) {
    const QImage image = paint(*skinOf("fill=color\nnormal=#FFFFFF\n.\nshape=none\nnormal=0 0"));
    EXPECT_EQ(image, paint(*skinOf("..")));
}

TEST(SkinPaint, HitTestFindsTheLastControlAndCountsEdges) {
    // 0: the whole window; 1: a rectangle (4, 4)-(10, 10); 2: a star of
    // crossing edges whose centre is inside only by winding fill.
    auto skin = skinOf(
        "shape=full\n.\nshape=rect 4 4 10 10\n.\n"
        "shape=polygon 50 40 62 75 31 53 69 53 38 75");
    const SkinRect layout = clientRect(100, 100);
    EXPECT_EQ(skin->controlAt({4, 4}, layout), 1);
    EXPECT_EQ(skin->controlAt({10, 10}, layout), 1);  // right and bottom edges are inside
    EXPECT_EQ(skin->controlAt({11, 10}, layout), 0);
    EXPECT_EQ(skin->controlAt({50, 60}, layout), 2);  // the star's centre
    EXPECT_EQ(skin->controlAt({32, 70}, layout), 0);  // between its points
    EXPECT_EQ(skin->controlAt({100, 100}, layout), 0);
    EXPECT_EQ(skin->controlAt({101, 0}, layout), -1);
    EXPECT_EQ(skin->control(3), nullptr);
    EXPECT_EQ(skin->control(-1), nullptr);
}

TEST(SkinPaint, WindowRegionFollowsTheSize) {
    auto skin = skinOf("..\nregion=2 0 !2 0 !2 !0 2 !0");
    const QRegion region = skin->windowRegion(clientRect(20, 10));
    EXPECT_EQ(region.boundingRect(), QRect(2, 0, 16, 10));
    EXPECT_TRUE(skin->windowRegion(clientRect(20, 10), true).isEmpty());
    EXPECT_TRUE(skinOf("..")->windowRegion(clientRect(20, 10)).isEmpty());
}

// Regions are built from the polygon cut to the rectangle asked about, so a
// polygon reaching far beyond a small window costs what one inside it costs
// (a region of the whole of such a shape takes minutes and gigabytes). A
// polygon inside the rectangle gives exactly its own region; one cut keeps
// what lies inside (its cut edges may move by a rounding).
TEST(SkinPaint, PolygonRegionsAreCutToTheRectangleAskedAbout) {
    uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    const QRect within(-5, 3, 40, 30);
    for (int round = 0; round < 100; ++round) {
        QPolygon polygon;
        for (int i = 0; i < 3 + round % 9; ++i)
            polygon << within.topLeft() + QPoint(next(within.width()), next(within.height()));
        EXPECT_EQ(polygonRegion(polygon, within), QRegion(polygon, Qt::WindingFill))
            << "round " << round;
    }

    // A square far larger than the window, with a far hole-less spike.
    const auto far = skinOf(R"(action=square
shape=polygon -60000 -60000 60000 -60000 60000 60000 0 60001 -60000 60000
fill=color
normal=#FF0000
..
region=-60000 -60000 60000 -60000 60000 60000 -60000 60000
)");
    const SkinRect layout = clientRect(32, 24);
    EXPECT_EQ(far->controlAt(QPoint(16, 12), layout), 0);
    EXPECT_EQ(far->controlAt(QPoint(31, 0), layout), 0);
    EXPECT_EQ(far->windowRegion(layout), QRegion(0, 0, 32, 24));
    EXPECT_EQ(paint(*far).pixel(16, 12), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace sv::skin
