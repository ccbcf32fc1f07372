// The title lines' texts: the file line with and without its group, and the
// colour runs the marquee label draws them in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "app/controls/s_label.h"
#include "app/windows/main/title_lines.h"

namespace {

using namespace sv::app;

TEST(TitleLines, FileLineWithAndWithoutTheGroup) {
    EXPECT_EQ(fileLineText("Album", "Song", false), "Song");
    EXPECT_EQ(fileLineText("Album", "Song", true), "Album  \x01\u2014\x02  Song");
    EXPECT_EQ(fileLineText("", "", true), "  \x01\u2014\x02  ") << "the dash stays alone";
    EXPECT_EQ(titleTooltip("Current group", "Album"), "Current group:\nAlbum");
    EXPECT_EQ(bothTitlesTooltip("Album", "Song"), "Album\nSong");
}

void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_main_titles_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(argc, argv);
}

// The label reads the run ends: the group in Color1, the dash in Color2, the
// file in the font colour, and the control characters take no room.
TEST(TitleLines, TheLabelDrawsGroupDashAndFileInTheirColours) {
    ensureApplication();
    sv::controls::TSLabel label;
    label.resize(400, 20);
    label.setColor(Qt::black);
    label.setFontColor(QColor(0, 0, 255));
    label.setColor1(QColor(255, 0, 0));
    label.setColor2(QColor(0, 255, 0));
    const std::string text = fileLineText("WWWW", "WWWW", true);
    label.setCaption(QString::fromStdString(text));
    EXPECT_EQ(label.plainText(), QString::fromUtf8("WWWW  \u2014  WWWW"));
    const QImage picture = label.grab().toImage();
    bool red = false, green = false, blue = false;
    int lastRed = -1, firstBlue = picture.width();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red = true, lastRed = std::max(lastRed, x);
            if (c.green() > 200 && c.red() < 60 && c.blue() < 60) green = true;
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                blue = true, firstBlue = std::min(firstBlue, x);
        }
    EXPECT_TRUE(red && green && blue);
    EXPECT_LT(lastRed, firstBlue) << "the group comes first, the file last";
}

}  // namespace
