// The slider and the knob: mapping between positions and pixels (also on
// the degenerate shapes skins and seek bars produce), rounding to Step, keys,
// and the order of their events.
#include <QTest>

#include "app/controls/control_colors.h"
#include "app/controls/control_pictures.h"
#include "app/controls/knob.h"
#include "app/controls/my_slider.h"
#include "app/controls/tests/control_fixture.h"
#include "app/controls/tests/window_fixture.h"

namespace sv::controls::test {
namespace {

using Slider = Controls;
using Knob = Controls;

// Without a thumb, positions 0..100 map one to one onto a 100-pixel track. When vertical, the
// mapping is flipped, so position 25 sits at pixel 75. With the 11-pixel thumb on a 111-pixel
// track, pixels 5..105 carry the range; vertical position 40 lands at 105 - 40 = 65.
TEST_F(Slider, PositionsAndPixelsMapBothWaysWithTheMaximumOnTopWhenVertical) {
    struct Case {
        TSliderOrient orient;
        bool noThumb;
        int length, pos, pixel;
    };
    // With the default thumb (11 pixels long) positions span 5 .. L - 6.
    const Case cases[] = {
        {TSliderOrient::slHorz, true, 100, 0, 0},     {TSliderOrient::slHorz, true, 100, 30, 30},
        {TSliderOrient::slHorz, true, 100, 100, 100}, {TSliderOrient::slVert, true, 100, 100, 0},
        {TSliderOrient::slVert, true, 100, 25, 75},   {TSliderOrient::slVert, true, 100, 0, 100},
        {TSliderOrient::slHorz, false, 111, 0, 5},    {TSliderOrient::slHorz, false, 111, 100, 105},
        {TSliderOrient::slVert, false, 111, 100, 5},  {TSliderOrient::slVert, false, 111, 0, 105},
        {TSliderOrient::slVert, false, 111, 40, 65},
    };
    // Each case checks both directions, so the two mappings must be exact inverses at these
    // points.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.orient) << " " << c.noThumb << " " << c.pos);
        TMySlider slider(&form());
        slider.setOrient(c.orient);
        slider.setNoThumb(c.noThumb);
        if (c.orient == TSliderOrient::slVert)
            slider.resize(14, c.length);
        else
            slider.resize(c.length, 14);
        EXPECT_EQ(slider.positionToPixel(c.pos), c.pixel);
        EXPECT_EQ(slider.pixelToPosition(c.pixel), c.pos);
    }
}

// On a vertical 111-pixel slider, a press at y = 5 is the top of the track and gives the maximum,
// 100.
TEST_F(Slider, PressAndDragSetThePositionAndFireChangingBeforeChange) {
    TMySlider slider(&form());
    slider.setOrient(TSliderOrient::slVert);
    slider.resize(14, 111);
    slider.OnChanging = record<TMySlider>("changing");
    slider.OnChange = record<TMySlider>("change");
    showForm();
    sendMouse(slider, QEvent::MouseButtonPress, {7, 5}, Qt::LeftButton);
    EXPECT_EQ(slider.Pos(), 100);  // the top
    EXPECT_TRUE(slider.Moving());
    EXPECT_TRUE(slider.hasFocus());
    // The press alone fires no event, although it moved the position and started the drag.
    EXPECT_TRUE(events.empty());
    sendMouse(slider, QEvent::MouseMove, {7, 500}, Qt::LeftButton);
    EXPECT_EQ(slider.Pos(), 0);  // past the bottom: the minimum
    sendMouse(slider, QEvent::MouseButtonRelease, {7, 500}, Qt::LeftButton);
    EXPECT_FALSE(slider.Moving());
    // Both OnChanging calls come before the single OnChange, which fires only on the release.
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "changing", "change"}));
}

// With Step 10, 15 and 35 round up but 25 rounds down: each half goes to the even multiple. -3 and
// 250 end at the range limits 0 and 100.
TEST_F(Slider, PositionsRoundToStepWithHalvesToTheEvenMultiple) {
    TMySlider slider(&form());
    slider.setStep(10);
    for (const auto& [asked, taken] :
         {std::pair{14, 10}, {15, 20}, {25, 20}, {35, 40}, {-3, 0}, {99, 100}, {250, 100}}) {
        slider.setPos(asked);
        EXPECT_EQ(slider.Pos(), taken) << asked;
    }
}

// A KeyStep of 0 still moves by 1. At the maximum, Up changes nothing and fires nothing. Home
// jumps to 0 only when 0 lies inside Min..Max and the slider is not already there.
TEST_F(Slider, KeysStepAndHomeGoesToZeroOnlyInsideTheRange) {
    struct Case {
        int min, max, start, keyStep;
        Qt::Key key;
        int expected;
        bool fires;
    };
    const Case cases[] = {
        {0, 100, 50, 0, Qt::Key_Right, 51, true}, {0, 100, 50, 5, Qt::Key_Up, 55, true},
        {0, 100, 50, 5, Qt::Key_Down, 45, true},  {0, 100, 50, 5, Qt::Key_Left, 45, true},
        {0, 100, 100, 5, Qt::Key_Up, 100, false}, {-10, 10, 7, 0, Qt::Key_Home, 0, true},
        {5, 50, 20, 0, Qt::Key_Home, 20, false},  {0, 100, 0, 0, Qt::Key_Home, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " key " << c.key);
        // `events` belongs to the fixture and outlives each slider, so it is emptied for every
        // case.
        events.clear();
        TMySlider slider(&form());
        slider.setMin(c.min);
        slider.setMax(c.max);
        slider.setPos(c.start);
        slider.setKeyStep(c.keyStep);
        slider.OnChanging = record<TMySlider>("changing");
        slider.OnChange = record<TMySlider>("change");
        QTest::keyClick(&slider, c.key);
        EXPECT_EQ(slider.Pos(), c.expected);
        const std::vector<std::string> fired = {"changing", "change"};
        EXPECT_EQ(events, c.fires ? fired : std::vector<std::string>());
    }
}

// Covers tracks no longer than the thumb (11 and 4 pixels), zero width, and ranges where Min
// equals Max.
TEST_F(Slider, NoLongerThanItsThumbOrWithAnEmptyRangeEveryPixelGivesTheMinimum) {
    // A seek bar before a file is open has Max = Min = 0; a skin may size a
    // slider down to its thumb or below.
    struct Case {
        int width, min, max;
    };
    for (const Case& c :
         {Case{11, 0, 100}, Case{4, 0, 100}, Case{0, 3, 9}, Case{100, 0, 0}, Case{100, 7, 7}}) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.min << ".." << c.max);
        TMySlider slider(&form());
        slider.setMin(c.min);
        slider.setMax(c.max);
        slider.resize(c.width, 14);
        // Every pixel, even ones off the track, maps to Min.
        for (int pixel : {-20, 0, 5, 50, 300}) EXPECT_EQ(slider.pixelToPosition(pixel), c.min);
        // Max maps to the thumb's centre, half its length from the start.
        EXPECT_EQ(slider.positionToPixel(c.max), slider.thumbLength() / 2);
        sendMouse(slider, QEvent::MouseButtonPress, {2, 7}, Qt::LeftButton);
        sendMouse(slider, QEvent::MouseButtonRelease, {2, 7}, Qt::LeftButton);
        EXPECT_EQ(slider.Pos(), c.min);
        // A positive width must still paint a picture despite the degenerate shape.
        EXPECT_FALSE(shotOf(slider).isNull() && c.width > 0);
    }
}

// ---- knob --------------------------------------------------------------------

QPoint atAngle(const TKnob& knob, double degrees, double radius) {
    // Qt's y axis points down, so growing angles turn clockwise on screen: 90 degrees is straight
    // down and 270 straight up.
    const double radians = degrees * M_PI / 180;
    // Point at the given radius from the knob's centre along that angle.
    return (knob.centre() + QPointF(std::cos(radians), std::sin(radians)) * radius).toPoint();
}

// 11 marks spread over 300 degrees from 120 to 420, 30 degrees apart: mark 5 is at 120 + 150 =
// 270.
TEST_F(Knob, TicksAndPointerStandOnTheArcFrom120DegreesClockwise) {
    TKnob knob(&form());
    // The knob is its picture plus a 20-pixel margin on every side.
    EXPECT_EQ(knob.size(), controlPictures().knob.size() + QSize(40, 40));
    knob.setMarkNum(11);
    EXPECT_DOUBLE_EQ(knob.tickAngle(0), 120);
    EXPECT_DOUBLE_EQ(knob.tickAngle(5), 270);  // straight up
    EXPECT_DOUBLE_EQ(knob.tickAngle(10), 420);
    knob.setPos(50);
    // Position 50 is halfway through the default 0..100 range, so the pointer points up.
    EXPECT_DOUBLE_EQ(knob.pointerAngle(), 270);
    knob.setMin(-10);
    knob.setMax(10);
    knob.setPos(-10);
    EXPECT_DOUBLE_EQ(knob.pointerAngle(), 120);
}

// Values follow the arc linearly: 180 degrees is 60 of its 300 degrees, so 20. 0 degrees is 360,
// so 80; 60 degrees is 420, the end, so 100.
TEST_F(Knob, PointsGiveValuesAlongTheArc) {
    TKnob knob(&form());
    const int r = knob.radius();
    struct Case {
        double angle;
        int value;
    };
    // Below the centre, outside the arc, the value is kept at the maximum.
    for (const Case& c : {Case{120, 0}, Case{180, 20}, Case{225, 35}, Case{315, 65}, Case{0, 80},
                          Case{60, 100}, Case{90, 100}}) {
        EXPECT_EQ(knob.positionAt(atAngle(knob, c.angle, r)), c.value) << c.angle;
    }
    EXPECT_EQ(knob.positionAt(knob.centre().toPoint()), 80);  // dx = 0 counts as 1

    // With Min equal to Max, every point gives 0.
    knob.setMax(0);  // Min = Max
    EXPECT_EQ(knob.positionAt(atAngle(knob, 180, r)), 0);
}

TEST_F(Knob, OneMarkDrawsNoTicksAndAnEmptyRangeNoPointer) {
    // Counts the pixels that differ between two pictures of the same size.
    auto changedPixels = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    TKnob ticks(&form()), none(&form()), blank(&form());
    ticks.setMarkNum(11);
    none.setMarkNum(1);
    blank.setMarkNum(0);
    // Max 0 makes an empty range, so none of these knobs draws a pointer.
    for (TKnob* knob : {&ticks, &none, &blank}) knob->setMax(0);  // no pointer either
    // Eleven marks change more than 20 pixels compared with no marks.
    EXPECT_GT(changedPixels(shotOf(ticks), shotOf(blank)), 20);
    // A single mark draws nothing at all.
    EXPECT_EQ(changedPixels(shotOf(none), shotOf(blank)), 0);

    TKnob pointer(&form());
    pointer.setMarkNum(0);
    pointer.setPos(50);  // straight up
    const QImage shot = shotOf(pointer);
    // The pointer ends at radius R - 12; a pixel left of its middle line.
    const QPoint onPointer = atAngle(pointer, 270, pointer.radius() - 16) - QPoint(1, 0);
    // kMarkColor is the colour the pointer is drawn in.
    EXPECT_EQ(QColor(shot.pixel(onPointer)), kMarkColor);
    EXPECT_NE(QColor(shotOf(blank).pixel(onPointer)), kMarkColor);
}

TEST_F(Knob, DraggingFiresChangingThenChangeAndKeysUseKeyStepOnly) {
    TKnob knob(&form());
    knob.OnChanging = record<TKnob>("changing");
    knob.OnChange = record<TKnob>("change");
    showForm();
    const int r = knob.radius();
    sendMouse(knob, QEvent::MouseButtonPress, atAngle(knob, 225, r), Qt::LeftButton);
    // 225 degrees is 105 degrees into the arc, so 35 of 100.
    EXPECT_EQ(knob.Pos(), 35);
    sendMouse(knob, QEvent::MouseMove, atAngle(knob, 0, r), Qt::LeftButton);
    EXPECT_EQ(knob.Pos(), 80);
    sendMouse(knob, QEvent::MouseButtonRelease, atAngle(knob, 0, r), Qt::LeftButton);
    // The same order as the slider: OnChanging on each move, and a single OnChange on release.
    EXPECT_EQ(events, (std::vector<std::string>{"changing", "changing", "change"}));

    events.clear();
    QTest::keyClick(&knob, Qt::Key_Up);  // KeyStep 0: no step
    EXPECT_EQ(knob.Pos(), 80);
    EXPECT_TRUE(events.empty());
    knob.setKeyStep(5);
    // Left steps down by KeyStep: 80 - 5 = 75.
    QTest::keyClick(&knob, Qt::Key_Left);
    EXPECT_EQ(knob.Pos(), 75);
    // 0 lies inside the default range, so Home goes there.
    QTest::keyClick(&knob, Qt::Key_Home);
    EXPECT_EQ(knob.Pos(), 0);
    // Left and Home each fire OnChanging and then OnChange.
    EXPECT_EQ(events.size(), 4u);
}

}  // namespace
}  // namespace sv::controls::test
