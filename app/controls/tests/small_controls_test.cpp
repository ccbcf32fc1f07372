// The background service of the controls (what a parent shows under them,
// for pictures drawn off the screen), the label's placement beside its
// control, and the group box leaving its caption free of the frame.
#include <QPainter>

#include "app/controls/control_colors.h"
#include "app/controls/my_frame.h"
#include "app/controls/my_group_box.h"
#include "app/controls/my_label.h"
#include "app/controls/my_slider.h"
#include "app/controls/paint_wnd.h"
#include "app/controls/s_panel.h"
#include "app/controls/tests/control_fixture.h"

namespace sv::controls::test {
namespace {

using SmallControls = Controls;

TEST_F(SmallControls, ParentBackgroundComesFromTheNearestPanelThroughNestedControls) {
    // The panel paints black with a red column at its x = 50.
    TSPanel panel(&form());
    panel.resize(200, 100);
    panel.OnPaintBkgnd = [](QPainter& painter, const QRect& rect, QPoint origin) {
        painter.fillRect(rect, Qt::black);
        painter.fillRect(QRect(50 - origin.x(), 0, 1, 1000), Qt::red);
    };
    TMyFrame frame(&panel);
    frame.move(20, 0);
    TMySlider inner(&frame);
    inner.move(10, 5);  // x = 30 in the panel: the column at its x = 20
    TMySlider direct(&panel);
    direct.move(45, 0);  // the column at its x = 5
    struct Case {
        TBkgndCtl* control;
        int column;
    };
    for (const Case& c : {Case{&inner, 20}, Case{&direct, 5}}) {
        QImage picture(c.control->size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        c.control->paintParentBackground(painter, picture.rect());
        painter.end();
        EXPECT_EQ(QColor(picture.pixel(c.column, 3)), QColor(Qt::red)) << c.column;
        EXPECT_EQ(QColor(picture.pixel(c.column - 1, 3)), QColor(Qt::black)) << c.column;
    }

    // Any other parent gives its window colour; a panel without a handler its colour.
    QPalette colours = form().palette();
    colours.setColor(QPalette::Window, QColor(10, 20, 30));
    form().setPalette(colours);
    TMySlider onForm(&form());
    panel.OnPaintBkgnd = nullptr;
    panel.setColor(QColor(40, 50, 60));
    for (const auto& [control, colour] :
         {std::pair<TBkgndCtl*, QColor>{&onForm, {10, 20, 30}}, {&direct, {40, 50, 60}}}) {
        QImage picture(4, 4, QImage::Format_RGB32);
        QPainter painter(&picture);
        control->paintParentBackground(painter, picture.rect());
        painter.end();
        EXPECT_EQ(QColor(picture.pixel(2, 2)), colour);
    }
}

TEST_F(SmallControls, LabelEndsEightPixelsBeforeItsControl) {
    TMySlider volume(&form());
    volume.resize(100, 14);
    TMyLabel label(&form());
    label.resize(162, 14);
    label.setCaption("Volume");
    label.setControl(&volume);
    EXPECT_EQ(label.captionLeft() + label.fontMetrics().horizontalAdvance("Volume"), 54);
    label.setControl(nullptr);
    EXPECT_EQ(label.captionLeft(), 0);
}

TEST_F(SmallControls, GroupFrameLeavesTheCaptionFreeAndPaintAreaFillsWithoutHandler) {
    TMyGroupBox group(&form());
    group.resize(120, 60);
    group.setCaption("Start");
    const QImage shot = shotOf(group);
    const int frameTop = group.fontMetrics().height() / 2;
    EXPECT_EQ(QColor(shot.pixel(60, frameTop)), kDimColor);      // the top edge past the caption
    EXPECT_NE(QColor(shot.pixel(10, frameTop)), kDimColor);      // under the caption
    EXPECT_EQ(QColor(shot.pixel(0, frameTop + 10)), kDimColor);  // the left edge
    EXPECT_NE(QColor(shot.pixel(0, frameTop)), kDimColor);       // a cut corner

    TPaintWnd area(&form());
    area.resize(10, 10);
    area.setColor(Qt::darkCyan);
    EXPECT_EQ(QColor(shotOf(area).pixel(5, 5)), QColor(Qt::darkCyan));
    area.OnPaint = [](TPaintWnd&, QPainter& painter) {
        painter.fillRect(0, 0, 10, 10, Qt::yellow);
    };
    EXPECT_EQ(QColor(shotOf(area).pixel(5, 5)), QColor(Qt::yellow));
}

}  // namespace
}  // namespace sv::controls::test
