// THdrListBox: the line codes (bad ones too), the heights they give, the
// re-measure on resize, and a screenshot of a formatted list.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTest>

#include "app/controls/hdr_list_box.h"
#include "app/controls/tests/offscreen_application.h"

namespace sv::controls {
namespace {

// Codes 0x10 to 0x1F enlarge the text by the code minus 13, so 0x10 gives 3 and 0x1F gives 18.
// Code 3 takes three digits as an icon number, and "000" counts as no icon. Codes may follow the
// icon digits, as in the mixed case, where text starts at 6. Tabs and line feeds are text, not
// codes. An unknown code is skipped.
TEST(HdrLineFormat, Codes) {
    const struct {
        QString line;
        HdrLineFormat format;
    } cases[] = {
        {"Plain", {}},
        {"\x01Header", {.header = true, .textStart = 1}},
        {"\x02"
         "Bold",
         {.bold = true, .textStart = 1}},
        {"\x01\x02"
         "Both",
         {.header = true, .bold = true, .textStart = 2}},
        {"\x10"
         "Big",
         {.enlarge = 3, .textStart = 1}},
        {"\x1f"
         "Huge",
         {.enlarge = 18, .textStart = 1}},
        {"\x03"
         "005Icon",
         {.icon = 5, .textStart = 4}},
        {"\x03"
         "000None",
         {.textStart = 4}},
        {"\x02\x03"
         "012"
         "\x01"
         "Mixed",
         {.header = true, .bold = true, .icon = 12, .textStart = 6}},
        {"\tTabbed", {}},
        {"\x01\nAfter a line feed", {.header = true, .textStart = 1}},
        {"\x05"
         "Unknown code",
         {.textStart = 1}},
        // An icon code without three digits: no icon, and the text stays whole.
        {"\x03", {.textStart = 1}},
        {"\x03"
         "1",
         {.textStart = 1}},
        {"\x03"
         "12",
         {.textStart = 1}},
        {"\x03"
         "12 songs",
         {.textStart = 1}},
        {"\x03"
         "1x2Name",
         {.textStart = 1}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const HdrLineFormat got = parseHdrLineFormat(c.line);
        // On failure, the hex of the line and every parsed field are printed.
        EXPECT_EQ(got, c.format) << c.line.toUtf8().toHex().toStdString() << " -> header "
                                 << got.header << " bold " << got.bold << " size " << got.enlarge
                                 << " icon " << got.icon << " start " << got.textStart;
    }
}

// WithApplication comes first among the bases, and bases are built before members, so the
// application exists before the list box is constructed.
class HdrListBoxTest : private test::WithApplication, public testing::Test {
  protected:
    HdrListBoxTest() {
        QPixmap icon(24, 24);
        icon.fill(Qt::darkCyan);
        // Two icons, so the "001" line finds one and the "009" line finds none.
        images.images = {icon, icon};
        box.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        box.setImages(&images);
        // As the expected heights below show, interline 2 adds 4 to a plain row and header
        // interline 4 adds 8 to a header row.
        box.setInterline(2);
        box.setHdrInterline(4);
        box.resize(300, 240);
        box.show();  // a hidden widget gets its resize events only when shown
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }

    // Measures "X" the way a single unwrapped line of this style would be measured. enlarge adds
    // points, matching the codes' enlargement: 0x12 gives 5.
    int fontHeight(bool bold, int enlarge = 0) const {
        QFont font = box.font();
        font.setBold(bold);
        font.setPointSizeF(font.pointSizeF() + enlarge);
        return QFontMetrics(font)
            .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, "X")
            .height();
    }

    TImageList images;
    THdrListBox box;
};

// Too long for a 300-pixel list, so it wraps onto at least two lines.
const QString kLong = QStringLiteral(
    "A long line about the evening set that goes on past the edge of the list and wraps");

TEST_F(HdrListBoxTest, HeightsFollowTheCodes) {
    box.setLines({"Plain", "\x01Header",
                  "\x02"
                  "Bold",
                  "\x12"
                  "Larger",
                  "\x03"
                  "001Icon",
                  "\x03"
                  "009No such icon",
                  kLong,
                  "\x03"
                  "1"});
    const struct {
        int row, height;
    } cases[] = {
        {0, 4 + fontHeight(false)},
        {1, 8 + fontHeight(false)},
        {2, 4 + fontHeight(true)},
        {3, 4 + fontHeight(false, 5)},
        {4, std::max(24, 4 + fontHeight(false))},
        {5, 4 + fontHeight(false)},  // an icon the list lacks takes no room
        {7, 4 + fontHeight(false)},
    };
    for (const auto& c : cases) EXPECT_EQ(box.lineHeight(c.row), c.height) << c.row;
    const int wrapped = box.lineHeight(6);
    EXPECT_GE(wrapped, 4 + 2 * fontHeight(false));

    // Tab stops lay a line out on one line.
    box.setTabStops({120, 200});
    EXPECT_EQ(box.lineHeight(6), 4 + fontHeight(false));
    box.setTabStops({});
    // Clearing the tab stops brings back the wrapped height.
    EXPECT_EQ(box.lineHeight(6), wrapped);
}

TEST_F(HdrListBoxTest, ResizeMeasuresAgain) {
    box.setLines({"Plain", kLong});
    const int wide = box.lineHeight(1);
    box.resize(140, 240);
    const int narrow = box.lineHeight(1);
    EXPECT_GT(narrow, wide);
    // Only a width change re-measures the lines.
    box.resize(140, 400);  // the height alone changes no line
    EXPECT_EQ(box.lineHeight(1), narrow);
    box.resize(2000, 400);
    // At 2000 pixels wide, the long line fits on one line.
    EXPECT_EQ(box.lineHeight(1), 4 + fontHeight(false));
}

TEST_F(HdrListBoxTest, ScrollsByLinesAndKeepsTheCurrentLineInView) {
    QStringList lines;
    // Every twentieth line is a "Disc" header, so header and plain heights alternate through the
    // scrolled range.
    for (int i = 0; i < 200; ++i)
        lines.append(i % 20 == 0 ? QStringLiteral("\x01"
                                                  "Disc %1")
                                       .arg(i / 20 + 1)
                                 : QStringLiteral("Track %1").arg(i));
    box.setLines(lines);
    const int first = box.lineHeight(0);
    EXPECT_EQ(box.rowAt(0), 0);
    // rowAt takes a y pixel offset: the first row's own height is the first pixel of row 1.
    EXPECT_EQ(box.rowAt(first), 1);
    box.setCurrentRow(150);
    EXPECT_LE(box.topRow(), 150);
    EXPECT_GE(box.rowAt(box.viewport()->height() - 1), 150);
    // Moving back up puts row 3 at the top, not merely somewhere in view.
    box.setCurrentRow(3);
    EXPECT_EQ(box.topRow(), 3);
    QTest::keyClick(&box, Qt::Key_End);
    EXPECT_EQ(box.currentRow(), 199);
    EXPECT_EQ(box.topRow(), box.verticalScrollBar()->maximum());
    // At the last top row the last line is shown whole.
    int used = 0;
    for (int row = box.topRow(); row < box.count(); ++row) used += box.lineHeight(row);
    EXPECT_LE(used, box.viewport()->height());
}

TEST_F(HdrListBoxTest, PaintsHeadersAndSavesAScreenshot) {
    const QColor graphite(0x22, 0x25, 0x2a), glyph(0xc9, 0xcf, 0xd6), amber(0xff, 0xa6, 0x2b);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, graphite);
    palette.setColor(QPalette::Text, glyph);
    box.setPalette(palette);
    box.setHdrColor(QColor(0x3a, 0x3f, 0x47));
    box.setHdrText(amber);
    box.setFrmColor(amber);
    box.setLines(
        {"\x01"
         "Harbour Lights (1998)",
         "\x03"
         "001"
         "\x02"
         "01  Morning Tide",
         "\x03"
         "002"
         "02  Evening Set",
         kLong,
         "\x01"
         "Night Radio (2003)",
         "\x13"
         "Larger text",
         "Plain line",
         "\x03"
         "12 broken icon code"});
    // With row 2 current, rows 0 and 1 keep their plain colours for the pixel checks below.
    box.setCurrentRow(2);
    const QImage shot = box.grab().toImage();
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + "/hdr_list_box.png"));

    // Sampled near the right edge of row 0, away from its text: the header fill colour.
    EXPECT_EQ(QColor(shot.pixel(box.viewport()->width() - 3, 2)), box.HdrColor());
    const int secondTop = box.lineHeight(0);
    EXPECT_EQ(QColor(shot.pixel(box.viewport()->width() - 3, secondTop + 2)), graphite);
    // Halfway down row 1, two pixels in from x 10, lies the dark cyan icon taken from the image
    // list.
    EXPECT_EQ(QColor(shot.pixel(10 + 2, secondTop + box.lineHeight(1) / 2)),
              QColor(Qt::darkCyan));  // the icon
}

}  // namespace
}  // namespace sv::controls
