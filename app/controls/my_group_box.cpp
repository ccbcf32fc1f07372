/*
 * Paints a group box whose frame, when there is a caption, starts at half the font height and is
 * clipped around the caption text.
 */
#include "app/controls/my_group_box.h"

#include <QPainter>

#include "app/controls/control_colors.h"
#include "app/controls/cut_corner_frame.h"

namespace sv::controls {

namespace {

constexpr int kCaptionLeft = 8;
constexpr int kCaptionPadding = 3;  // free space either side of the caption

}  // namespace

TMyGroupBox::TMyGroupBox(QWidget* parent) : TBkgndCtl(parent) {}

void TMyGroupBox::setCaption(const QString& value) {
    caption_ = value;
    update();
}

void TMyGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int top = caption_.isEmpty() ? 0 : metrics.height() / 2;
    const QRect frame(0, top, width(), height() - top);
    painter.save();
    if (!caption_.isEmpty()) {
        // The frame leaves the caption free.
        const int textWidth = metrics.horizontalAdvance(caption_);
        QRegion clip(rect());
        // With font height 14 and caption width 40, the hole spans x 5 to 51 and y 0 to 14, so the
        // frame's top edge at y 7 stops 3 pixels short of the text on each side.
        clip -= QRect(kCaptionLeft - kCaptionPadding, 0, textWidth + 2 * kCaptionPadding,
                      metrics.height());
        painter.setClipRegion(clip);
    }
    drawCutCornerFrame(painter, frame, kDimColor);
    // Restoring drops the clip before the caption is drawn, so the text itself is not cut away.
    painter.restore();
    if (caption_.isEmpty()) return;
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText) : kDimColor);
    painter.drawText(QRect(kCaptionLeft, 0, width() - kCaptionLeft, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

}  // namespace sv::controls
