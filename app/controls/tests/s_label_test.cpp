// TSLabel by its pixels and its motion: colour runs, the shadow, the cut
// marks of the short and moving modes, the parent's background, the bounce
// of scroll mode, the marquee's wait and restart, and dragging the text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "app/controls/parent_background.h"
#include "app/controls/s_label.h"
#include "app/controls/tests/window_fixture.h"

namespace sv::controls::test {
namespace {

// The colours are pure primaries, white and black, so tinted() can tell each one from the others
// channel by channel, with black as the ground every glyph is drawn over.
const QColor kBackground(0, 0, 0);
const QColor kFont(0, 0, 255);
const QColor kColor1(255, 0, 0);
const QColor kColor2(0, 255, 0);
const QColor kShadow(255, 255, 255);
// A solid block: its glyph fills its advance, so pixels tell where it is.
const QString kBlock = QString(QChar(0x2588));

// Base classes are built in the order they are listed, and both come before the member `label`, so
// the QApplication exists before the TSLabel is constructed.
class LabelTest : public testing::Test, private WithApplication {
  protected:
    // Every role gets its own colour, so a pixel shows which part of the label drew it; 200 by 24
    // pixels is wide enough for a few blocks and narrow enough that 20 or 30 blocks overflow.
    LabelTest() {
        QFont font("DejaVu Sans");
        font.setPixelSize(16);
        label.setFont(font);
        label.setColor(kBackground);
        label.setFontColor(kFont);
        label.setColor1(kColor1);
        label.setColor2(kColor2);
        label.setShadowColor(kShadow);
        label.resize(200, 24);
    }

    // grab() renders the widget without a screen; RGB32 drops alpha, so pixelColor() can be
    // compared exactly with the opaque constants.
    QImage picture() { return label.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The width the tests expect a text to take, measured with the same font the label was given.
    int advance(const QString& text) const {
        return QFontMetrics(label.font()).horizontalAdvance(text);
    }

    // Whether a pixel is `colour` (a primary or white) drawn over black,
    // perhaps only partly covered by an anti-aliased edge.
    static bool tinted(const QColor& pixel, const QColor& colour) {
        // Channels the target lacks must stay at or below 40, and the channels it has must all be
        // above 90 and within 40 of each other. For kFont, (0, 0, 255) and a half-covered (0, 0,
        // 120) pass, but (120, 0, 0) fails. For white, (150, 150, 150) passes, while (200, 100, 0)
        // fails because its blue is 0.
        const int channels[3][2] = {{pixel.red(), colour.red()},
                                    {pixel.green(), colour.green()},
                                    {pixel.blue(), colour.blue()}};
        int lowest = 255, highest = 0;
        for (const auto& [seen, wanted] : channels) {
            if (wanted == 0 && seen > 40) return false;
            if (wanted != 0) lowest = std::min(lowest, seen), highest = std::max(highest, seen);
        }
        // When the target is black, lowest stays at 255 and the spread is negative, so any pixel
        // with every channel at 40 or below counts.
        return lowest > 90 && highest - lowest < 40;
    }

    // Columns [from, to) of the picture holding a pixel of `colour`.
    static bool hasColour(const QImage& image, int from, int to, const QColor& colour) {
        // The range is clamped to the image; an empty or wholly outside range finds nothing and
        // returns false.
        for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (tinted(image.pixelColor(x, y), colour)) return true;
        return false;
    }

    TSLabel label;
};

// The control characters 1 and 2 end the first and second runs. The first run takes color1, the
// second color2, and the text after the last mark takes the font colour.
TEST_F(LabelTest, ControlCharactersEndRunsThatTakeTheirColoursAndNoRoom) {
    const QString runs = kBlock + kBlock + QChar(1) + kBlock + kBlock + QChar(2) + kBlock + kBlock;
    label.setCaption(runs);
    const int run = advance(kBlock + kBlock);
    // Three runs of two blocks each fill exactly three run widths, so the control characters add
    // no width and are absent from plainText().
    EXPECT_EQ(label.textWidth(), 3 * run);
    EXPECT_EQ(label.plainText(), QString(6, kBlock.at(0)));
    const QImage image = picture();
    // The text stands at x = 0 and is drawn at (1, 1) of its strip.
    struct Expected {
        int from;
        QColor colour;
    } const expected[] = {{1, kColor1}, {1 + run, kColor2}, {1 + 2 * run, kFont}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.colour.name().toStdString());
        // Two columns are skipped at each end of a run so that anti-aliased seams between runs do
        // not blur the colour test.
        const int inside = e.from + 2, end = e.from + run - 2;
        EXPECT_TRUE(hasColour(image, inside, end, e.colour));
        for (const QColor& other : {kColor1, kColor2, kFont})
            if (other != e.colour) EXPECT_FALSE(hasColour(image, inside, end, other));
    }
    EXPECT_FALSE(hasColour(image, 0, image.width(), kShadow)) << "no shadow unless asked for";
}

// With the shadow on, one block is drawn and its pixels are inspected in the shadow colour and the
// font colour.
TEST_F(LabelTest, TheShadowLiesOnePixelAroundTheText) {
    label.setShadow(true);
    label.setCaption(kBlock);
    const QImage image = picture();
    const int width = advance(kBlock);
    // The shadow passes at x offsets 0 and 2 show one column on each side
    // of the text, which is drawn at offset 1.
    int row = -1;
    // The first row of the font colour down the middle column is the block's top; two rows lower
    // lies safely inside it.
    for (int y = 0; y < image.height() && row < 0; ++y)
        if (image.pixelColor(width / 2, y) == kFont) row = y + 2;
    ASSERT_GE(row, 0) << "the block is drawn";
    EXPECT_TRUE(tinted(image.pixelColor(0, row), kShadow));
    // The middle of the block keeps the font colour, so the text is painted over its shadow.
    EXPECT_EQ(image.pixelColor(width / 2, row), kFont);
    // Columns width and width + 1 hold the right-hand shadow, and nothing is expected from width +
    // 3 on.
    EXPECT_TRUE(hasColour(image, width, width + 2, kShadow));
    EXPECT_FALSE(hasColour(image, width + 3, image.width(), kShadow));
}

// Thirty blocks are far wider than 200 pixels. The cut marks are drawn in color2 and take the
// width of "...".
TEST_F(LabelTest, TextThatDoesNotFitIsMarkedWhereItIsCutExceptInNormalMode) {
    const QString caption = QString(30, kBlock.at(0));
    const int dots = advance("...");
    struct Case {
        const char* what;
        LabelMode mode;
        Qt::Alignment alignment;
        bool leftMark, rightMark;
    } const cases[] = {
        {"normal: cut plainly", LabelMode::normal, Qt::AlignLeft, false, false},
        {"short, left aligned", LabelMode::shortText, Qt::AlignLeft, false, true},
        {"short, centred", LabelMode::shortText, Qt::AlignHCenter, true, true},
        {"short, right aligned", LabelMode::shortText, Qt::AlignRight, true, false},
        {"scroll, at its start", LabelMode::scroll, Qt::AlignLeft, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first makes the next setCaption a change of caption, so each case starts from a
        // fresh text under its own mode and alignment.
        label.setCaption({});
        label.setMode(c.mode);
        label.setAlignment(c.alignment);
        label.setCaption(caption);
        const QImage image = picture();
        const int w = image.width();
        // The mark zones are the first and last dots + 1 columns.
        EXPECT_EQ(hasColour(image, 0, dots + 1, kColor2), c.leftMark);
        EXPECT_EQ(hasColour(image, w - dots - 1, w, kColor2), c.rightMark);
        // The text stops two pixels short of a mark.
        if (c.rightMark) {
            // The text ends two pixels before the right mark: there is no font colour in the last
            // dots + 2 columns, but there is in the four columns before them.
            EXPECT_FALSE(hasColour(image, w - dots - 2, w, kFont));
            EXPECT_TRUE(hasColour(image, w - dots - 6, w - dots - 2, kFont));
        }
        if (c.leftMark) EXPECT_FALSE(hasColour(image, 0, dots + 2, kFont));
        // Normal mode cuts the text at the widget edge itself, so blocks reach the last three
        // columns.
        if (!c.leftMark && !c.rightMark) EXPECT_TRUE(hasColour(image, w - 3, w, kFont));
    }
}

// Paints a chequer behind its children.
class ChequeredParent : public QWidget, public ParentBackground {
  public:
    // A chequer of 4-pixel squares in the parent's coordinates. At (13, 21), 13/4 + 21/4 = 3 + 5 =
    // 8 is even, which gives (0, 100, 200).
    static QColor colourAt(QPoint point) {
        return (point.x() / 4 + point.y() / 4) % 2 ? QColor(200, 100, 0) : QColor(0, 100, 200);
    }
    // Each child pixel is filled with the parent's colour at the child's offset plus that pixel,
    // so the pattern lines up across the child's edge.
    void paintBackgroundUnder(const QWidget& child, QPainter& painter) override {
        for (int y = 0; y < child.height(); ++y)
            for (int x = 0; x < child.width(); ++x)
                painter.fillRect(x, y, 1, 1, colourAt(child.geometry().topLeft() + QPoint(x, y)));
    }
};

TEST_F(LabelTest, ASeeThroughLabelShowsItsParentsBackgroundAndOtherwiseItsColour) {
    ChequeredParent parent;
    parent.resize(300, 100);
    label.setParent(&parent);
    label.setGeometry(13, 21, 60, 20);
    label.setSeeThrough(true);
    QImage image = picture();
    for (const QPoint at : {QPoint(0, 0), QPoint(5, 3), QPoint(59, 19)})
        EXPECT_EQ(image.pixelColor(at), ChequeredParent::colourAt(at + QPoint(13, 21)));
    label.setSeeThrough(false);
    image = picture();
    EXPECT_EQ(image.pixelColor(5, 3), kBackground);
    // The parent is a local that deletes its QObject children when destroyed; detaching first
    // keeps it from deleting the fixture's own member.
    label.setParent(nullptr);
}

// textLeft() after each of `ticks` ticks of `step` pixels.
std::vector<int> offsets(TSLabel& label, int ticks, int step = 1) {
    std::vector<int> seen;
    for (int i = 0; i < ticks; ++i) {
        label.tick(step);
        seen.push_back(label.textLeft());
    }
    return seen;
}

TEST_F(LabelTest, ScrollModeBouncesAWideTextBetweenItsEndsAndKeepsAFittingOneStill) {
    label.setMode(LabelMode::scroll);
    label.setCaption(QString(20, kBlock.at(0)));
    // The overhang is how far the text must move left for its right end to reach the label's right
    // edge.
    const int overhang = label.textWidth() - label.width();
    ASSERT_GT(overhang, 10);
    // Ticks of 2 pixels, 3 × overhang of them, give 6 × overhang pixels of travel, enough to go
    // out to the far end and back at least once.
    const std::vector<int> seen = offsets(label, 3 * overhang, 2);
    // Scroll mode has no starting wait: the first tick already moves the text by one step.
    EXPECT_EQ(seen.front(), -2);
    const int lowest = *std::min_element(seen.begin(), seen.end());
    const int highest = *std::max_element(seen.begin(), seen.end());
    // At each turning point the text may overshoot by at most one step of 2 pixels.
    EXPECT_LE(lowest, -overhang);
    EXPECT_GE(lowest, -overhang - 2);
    EXPECT_GE(highest, 0);
    EXPECT_LE(highest, 2);

    label.setAlignment(Qt::AlignHCenter);
    label.setCaption(kBlock);
    // For example, a 200-pixel label with 20-pixel text gives (200 - 20) / 2 = 90, and every tick
    // must leave it there.
    const int centred = (label.width() - label.textWidth()) / 2;
    EXPECT_EQ(offsets(label, 5), std::vector<int>(5, centred)) << "a fitting text does not jitter";
}

TEST_F(LabelTest, AMarqueeWaitsThenRunsOutLeftAndComesBackAtTheRight) {
    label.setMode(LabelMode::marquee);
    label.setCaption(kBlock + kBlock);
    const int width = label.textWidth();
    // The comparison with 40 zeros ties kMarqueeStartWait to 40 ticks of standing still.
    EXPECT_EQ(offsets(label, TSLabel::kMarqueeStartWait), std::vector<int>(40, 0));
    // Entry k is -(k + 1) until the text is fully gone. With width 20, entry 18 is -19, entry 19
    // is the label width (200) as it restarts at the right, and entry 20 is 199.
    std::vector<int> seen = offsets(label, width + 1);
    EXPECT_EQ(seen.front(), -1);
    EXPECT_EQ(seen[size_t(width - 2)], -(width - 1));
    EXPECT_EQ(seen.back(), label.width() - 1) << "restarted at the right edge";
    EXPECT_EQ(seen[size_t(width - 1)], label.width());

    // The same caption again changes nothing; a new one waits again.
    label.setCaption(kBlock + kBlock);
    // The repeated caption keeps the running position, so the next tick goes from 199 to 198.
    EXPECT_EQ(offsets(label, 1).front(), label.width() - 2);
    label.setCaption(kBlock);
    EXPECT_EQ(offsets(label, 3), std::vector<int>(3, 0));
}

TEST_F(LabelTest, DraggingAMovingTextPausesItAndAClickIsNoDrag) {
    label.setMode(LabelMode::marquee);
    label.setCaption(QString(20, kBlock.at(0)));
    // The start wait is used up first, so the text is moving when the mouse takes it.
    offsets(label, TSLabel::kMarqueeStartWait);
    int clicks = 0;
    label.OnClick = [&](TSLabel&) { ++clicks; };
    // The label is shown so that QTest mouse events are delivered to it.
    label.show();

    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(&label, QPoint(47, 10));
    EXPECT_FALSE(label.dragging()) << "3 pixels are still a click";
    QTest::mouseMove(&label, QPoint(46, 10));
    EXPECT_TRUE(label.dragging());
    // The text follows the pointer: a 4-pixel move left from textLeft 0 gives -4.
    EXPECT_EQ(label.textLeft(), -4);
    // tick() reports whether the text moved; while dragging it does not.
    EXPECT_FALSE(label.tick(1)) << "the animation pauses while dragging";
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(46, 10));
    EXPECT_FALSE(label.dragging());
    EXPECT_EQ(clicks, 0) << "the end of a drag is no click";
    // The marquee resumes from the dragged position, -4, and steps on to -5.
    EXPECT_TRUE(label.tick(1));
    EXPECT_EQ(label.textLeft(), -5) << "it runs on from where it was left";

    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks, 1);
}

TEST_F(LabelTest, AShortTextThatDoesNotFitShowsItselfWholeAsATip) {
    label.setMode(LabelMode::shortText);
    label.setShowHint(true);
    label.setCaption(QStringLiteral("A title far too long for the little label it stands in"));
    label.show();
    // Entering the label is simulated directly, since the offscreen platform has no real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&label, &enter);
    // The tip is found as any visible top-level widget with the ToolTip flag.
    const auto tip = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowFlags().testFlag(Qt::ToolTip) && widget->isVisible()) return widget;
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_EQ(tip(), nullptr) << "not before its delay";
    QTRY_VERIFY_WITH_TIMEOUT(tip() != nullptr, 1000);
    // The tip is placed 2 pixels up and left of the label's origin, in global coordinates.
    EXPECT_EQ(tip()->pos(), label.mapToGlobal(QPoint(-2, -2)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_EQ(tip(), nullptr);
}

}  // namespace
}  // namespace sv::controls::test
