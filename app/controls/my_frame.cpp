/*
 * Paints a frame with cut corners in the dim colour along the whole widget rectangle; the widget
 * starts at its 200 by 100 size hint.
 */
#include "app/controls/my_frame.h"

#include <QPainter>

#include "app/controls/control_colors.h"
#include "app/controls/cut_corner_frame.h"

namespace sv::controls {

TMyFrame::TMyFrame(QWidget* parent) : TBkgndCtl(parent) {
    resize(sizeHint());
}

void TMyFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawCutCornerFrame(painter, rect(), kDimColor);
}

}  // namespace sv::controls
