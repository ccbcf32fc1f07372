/*
 * Keeps an RGB32 picture of a skin's controls and repaints only what changed. A different skin,
 * size or control count repaints the whole picture. Otherwise the painted bounds of each control
 * whose state differs from the recorded one are gathered into a region. Each stale rectangle is
 * cleared to black and its controls are painted clipped to it, and the states are then recorded
 * for the next call.
 */
#include "app/controls/skin_picture.h"

#include <QPainter>
#include <QRegion>

#include "app/skin/skin_paint.h"

namespace sv::controls {

namespace {

// A control's bounds with its right and bottom edges, which belong to it.
QRect paintedBounds(const skin::TSkin& skin, const skin::TSkinCtl& control,
                    const skin::SkinRect& layout) {
    const skin::SkinRect bounds = skin.controlBounds(control, layout);
    return QRect(bounds.left, bounds.top, int(bounds.width()) + 1, int(bounds.height()) + 1);
}

}  // namespace

const QImage& SkinPicture::current(const skin::TSkin& skin, QSize size) {
    const skin::SkinRect layout = skin::clientRect(size.width(), size.height());
    QRegion stale;
    if (&skin != skin_ || image_.size() != size || states_.size() != skin.controls.size()) {
        image_ = QImage(size, QImage::Format_RGB32);
        skin_ = &skin;
        stale = QRect(QPoint(0, 0), size);
    } else {
        for (size_t i = 0; i < states_.size(); ++i)
            if (skin.controls[i].state != states_[i])
                stale += paintedBounds(skin, skin.controls[i], layout);
    }
    // An empty size gives a null image: painting is skipped but the states are still recorded
    // below.
    if (!stale.isEmpty() && !image_.isNull()) {
        QPainter painter(&image_);
        for (const QRect& rect : stale) {
            painter.setClipRect(rect);
            painter.fillRect(rect, Qt::black);
            skin::paintControls(painter, skin, layout, rect);
        }
    }
    states_.clear();
    for (const skin::TSkinCtl& control : skin.controls) states_.push_back(control.state);
    return image_;
}

}  // namespace sv::controls
