/*
 * Paints the caption alone; its left edge comes from captionLeft, which needs only the widths of
 * the label, the bound control and the caption.
 */
#include "app/controls/my_label.h"

#include <QPainter>

#include "app/controls/control_colors.h"

namespace sv::controls {

namespace {

constexpr int kGap = 8;

}  // namespace

TMyLabel::TMyLabel(QWidget* parent) : TBkgndCtl(parent) {}

void TMyLabel::setCaption(const QString& value) {
    caption_ = value;
    update();
}

void TMyLabel::setControl(QWidget* value) {
    control_ = value;
    update();
}

int TMyLabel::captionLeft() const {
    if (!control_) return 0;
    // Label 200, control 120 and caption 50 pixels wide give 200 - 120 - 8 - 50 = 22; a destroyed
    // control reads as null through QPointer, giving 0.
    return width() - control_->width() - kGap - fontMetrics().horizontalAdvance(caption_);
}

void TMyLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText) : kDimColor);
    const int left = captionLeft();
    painter.drawText(QRect(left, 0, width() - left, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

}  // namespace sv::controls
