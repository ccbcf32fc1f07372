/*
 * Implements the value slider. Each setter that can move Pos goes through setPos, which rounds and
 * clamps without firing events; only mouse and key input fire OnChanging and OnChange. moving_
 * tracks a drag from left press to left release, and paintEvent and the mouse handlers map between
 * Pos and pixels with positionToPixel and pixelToPosition.
 */
#include "app/controls/my_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/controls/control_colors.h"
#include "app/controls/control_pictures.h"
#include "app/controls/value_keys.h"

namespace sv::controls {

namespace {

// The thumb drawn without its picture: the size of the default picture.
constexpr int kPlainThumbLength = 11;
constexpr int kPlainThumbThickness = 14;
constexpr int kPlainTrackThickness = 6;

// Vertical sliders use sliderBk and sliderTh, horizontal ones sliderBkh and sliderThh; a null
// picture makes paintEvent draw a plain shape instead.
const QPixmap& trackPicture(bool vertical) {
    return vertical ? controlPictures().sliderBk : controlPictures().sliderBkh;
}

const QPixmap& thumbPicture(bool vertical) {
    return vertical ? controlPictures().sliderTh : controlPictures().sliderThh;
}

}  // namespace

// std::nearbyint rounds in the current rounding mode, by default to nearest with halves to even;
// step 0 leaves the value as it is.
int roundToStep(int value, int step) {
    if (step == 0) return value;
    return int(std::nearbyint(double(value) / step)) * step;
}

TMySlider::TMySlider(QWidget* parent) : TKeybBkgndCtl(parent) {
    resize(sizeHint());
}

void TMySlider::setMin(int value) {
    min_ = value;
    // Raising Max to the new Min keeps Min <= Max. The update is still needed because setPos
    // returns early when Pos does not change, even though the thumb moves with the range.
    max_ = std::max(max_, min_);
    setPos(pos_);
    update();
}

void TMySlider::setMax(int value) {
    max_ = std::max(value, min_);
    setPos(pos_);
    update();
}

void TMySlider::setPos(int value) {
    // Rounding comes before clamping, so a range end wins over the step: with Step 10 and Max 95,
    // 97 rounds to 100 and is clamped to 95.
    const int next = std::clamp(roundToStep(value, step_), min_, max_);
    if (next == pos_) return;
    pos_ = next;
    update();
}

void TMySlider::setStep(int value) {
    step_ = value;
    setPos(pos_);
}

void TMySlider::setMarkStep(int value) {
    markStep_ = value;
    update();
}

void TMySlider::setOrient(TSliderOrient value) {
    orient_ = value;
    update();
}

void TMySlider::setNoBkgnd(bool value) {
    noBkgnd_ = value;
    update();
}

void TMySlider::setNoThumb(bool value) {
    noThumb_ = value;
    update();
}

int TMySlider::thumbLength() const {
    if (noThumb_) return 0;
    const QPixmap& thumb = thumbPicture(vertical());
    if (thumb.isNull()) return kPlainThumbLength;
    return vertical() ? thumb.height() : thumb.width();
}

int TMySlider::clientLength() const {
    return vertical() ? height() : width();
}

int TMySlider::positionToPixel(int position) const {
    const int length = clientLength(), thumb = thumbLength();
    // With no range or no room beyond the thumb, every position sits at the thumb's centre, and
    // the division below never meets zero.
    if (max_ == min_ || length <= thumb) return thumb / 2;
    const double along = vertical() ? max_ - position : position - min_;
    // Horizontally, length 100, thumb 11, Min 0, Max 100 and position 50 give 89 * 50 / 100 + 5 =
    // 49.5, which std::lround makes 50; vertically `along` counts down from Max, so Max lands at
    // the top.
    return int(std::lround(double(length - thumb) * along / (max_ - min_) + thumb / 2));
}

int TMySlider::pixelToPosition(int pixel) const {
    const int span = clientLength() - thumbLength();
    if (span <= 0 || max_ == min_) return min_;
    const int value =
        int(std::lround(double(pixel - thumbLength() / 2) * (max_ - min_) / span + min_));
    // The vertical case mirrors the value within Min..Max; the result is neither clamped nor
    // rounded to Step here, because setPos does both.
    return vertical() ? max_ + min_ - value : value;
}

void TMySlider::fire(const Event& event) {
    if (event) event(*this);
}

void TMySlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool vert = vertical();
    const int length = clientLength(), thumb = thumbLength();
    const int thickness = vert ? width() : height();
    if (!noBkgnd_) {
        const QPixmap& track = trackPicture(vert);
        const int across =
            track.isNull() ? kPlainTrackThickness : (vert ? track.width() : track.height());
        const int start = (thickness - across) / 2;
        const QRect area = vert ? QRect(start, 0, across, length) : QRect(0, start, length, across);
        if (track.isNull()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(kMarkColor);
            painter.setBrush(palette().dark());
            painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else {
            painter.drawPixmap(area, track);
        }
    }
    if (markStep_ > 0) {
        // There is one mark per MarkStep of the range, but at most one per two pixels: Min 0, Max
        // 100, MarkStep 10 and length 100 give min(11, 50) = 11 marks, 8.9 pixels apart.
        const int n = std::min((max_ - min_) / markStep_ + 1, length / 2);
        if (n > 1) {
            painter.setPen(kDimColor);
            for (int i = 0; i < n; ++i) {
                const int at = thumb / 2 + int(std::lround(double(length - thumb) / (n - 1) * i));
                if (vert) {
                    painter.drawPoint(0, at);
                    painter.drawPoint(thickness - 1, at);
                } else {
                    painter.drawPoint(at, 0);
                    painter.drawPoint(at, thickness - 1);
                }
            }
        }
    }
    if (!noThumb_ && max_ != min_) {
        const QPixmap& picture = thumbPicture(vert);
        const QSize size = picture.isNull()
                               ? (vert ? QSize(kPlainThumbThickness, kPlainThumbLength)
                                       : QSize(kPlainThumbLength, kPlainThumbThickness))
                               : picture.size();
        const int centre = positionToPixel(pos_);
        const QRect box = vert ? QRect((thickness - size.width()) / 2, centre - thumb / 2,
                                       size.width(), size.height())
                               : QRect(centre - thumb / 2, (thickness - size.height()) / 2,
                                       size.width(), size.height());
        if (picture.isNull()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(kMarkColor);
            painter.setBrush(palette().button());
            painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        } else {
            painter.drawPixmap(box.topLeft(), picture);
        }
    }
    if (!noThumb_ && !noBkgnd_) drawFocusMark(painter, rect());
}

void TMySlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press jumps the thumb to the pointer before the drag starts; no event fires until the
    // pointer moves or the button is released.
    setPos(pixelToPosition(pixelAt(event->position().toPoint())));
    setFocus(Qt::MouseFocusReason);
    moving_ = true;
}

void TMySlider::mouseMoveEvent(QMouseEvent* event) {
    if (!moving_) return;
    setPos(pixelToPosition(pixelAt(event->position().toPoint())));
    // OnChanging fires on every move of the drag, even when the rounded Pos stayed the same.
    fire(OnChanging);
}

void TMySlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!moving_ || event->button() != Qt::LeftButton) return;
    moving_ = false;
    fire(OnChanging);
    fire(OnChange);
}

void TMySlider::keyPressEvent(QKeyEvent* event) {
    const std::optional<int> next =
        valueForKey(event->key(), pos_, keyStep_ != 0 ? keyStep_ : step_, min_, max_);
    if (!next) {
        TKeybBkgndCtl::keyPressEvent(event);
        return;
    }
    const int before = pos_;
    setPos(*next);
    // A key that leaves Pos where it was, at a range end for instance, fires nothing.
    if (pos_ == before) return;
    fire(OnChanging);
    fire(OnChange);
}

}  // namespace sv::controls
