#include "app/controls/bkgnd_ctl.h"

#include <QPainter>

#include "app/controls/control_colors.h"
#include "app/controls/s_panel.h"

namespace sv::controls {

TBkgndCtl::TBkgndCtl(QWidget* parent) : QWidget(parent) {}

void TBkgndCtl::paintParentBackground(QPainter& painter, const QRect& rect) const {
    const QWidget* parent = parentWidget();
    if (!parent) {
        painter.fillRect(rect, palette().window());
        return;
    }
    if (const auto* panel = qobject_cast<const TSPanel*>(parent)) {
        if (panel->OnPaintBkgnd) {
            panel->OnPaintBkgnd(painter, rect, pos());
            return;
        }
        painter.fillRect(rect, panel->color());
        return;
    }
    if (const auto* control = qobject_cast<const TBkgndCtl*>(parent)) {
        painter.save();
        painter.translate(-pos());
        control->paintParentBackground(painter, rect.translated(pos()));
        painter.restore();
        return;
    }
    painter.fillRect(rect, parent->palette().brush(parent->backgroundRole()));
}

TKeybBkgndCtl::TKeybBkgndCtl(QWidget* parent) : TBkgndCtl(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TKeybBkgndCtl::drawFocusMark(QPainter& painter, const QRect& rect) const {
    if (!hasFocus()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kDimColor, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TKeybBkgndCtl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TKeybBkgndCtl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace sv::controls
