/*
 * Implements TKnob by mapping Pos between Min and Max onto a 300-degree arc for painting, and
 * mapping a point back to a value in positionAt. Dragging and keys change the value through
 * setPos, which clamps and fires nothing; OnChanging fires on each drag move and on release, and
 * OnChange on release and on each key that changes the value.
 */
#include "app/controls/knob.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/controls/control_colors.h"
#include "app/controls/control_pictures.h"
#include "app/controls/value_keys.h"

namespace sv::controls {

namespace {

constexpr int kMargin = 20;          // around the picture, for the ticks
constexpr int kPlainDiameter = 40;   // the knob drawn without its picture
constexpr double kStartAngle = 120;  // the minimum, bottom left
constexpr double kSweep = 300;

QPointF onCircle(QPointF centre, double degrees, double radius) {
    // Screen y grows downward, so larger angles turn clockwise.
    const double radians = degrees * std::numbers::pi / 180;
    return centre + QPointF(std::cos(radians), std::sin(radians)) * radius;
}

}  // namespace

TKnob::TKnob(QWidget* parent) : TKeybBkgndCtl(parent) {
    resize(sizeHint());
}

QSize TKnob::sizeHint() const {
    const QPixmap& picture = controlPictures().knob;
    const QSize body = picture.isNull() ? QSize(kPlainDiameter, kPlainDiameter) : picture.size();
    return body + QSize(2 * kMargin, 2 * kMargin);
}

void TKnob::setMin(int value) {
    min_ = value;
    // A Min above Max pulls Max up with it, and setPos re-clamps Pos.
    max_ = std::max(max_, min_);
    setPos(pos_);
    update();
}

void TKnob::setMax(int value) {
    max_ = std::max(value, min_);
    setPos(pos_);
    update();
}

void TKnob::setPos(int value) {
    const int next = std::clamp(value, min_, max_);
    if (next == pos_) return;
    pos_ = next;
    update();
}

void TKnob::setMarkNum(int value) {
    markNum_ = value;
    update();
}

int TKnob::radius() const {
    const QPixmap& picture = controlPictures().knob;
    return (picture.isNull() ? kPlainDiameter : picture.width()) / 2;
}

QPointF TKnob::centre() const {
    return QPointF(width() / 2.0, height() / 2.0);
}

double TKnob::tickAngle(int index) const {
    // Ticks split the arc evenly: with 10 marks they are 300 / 9, about 33.3 degrees apart, and
    // the last is at 420, the same as 60.
    return markNum_ > 1 ? kStartAngle + kSweep * index / (markNum_ - 1) : kStartAngle;
}

double TKnob::pointerAngle() const {
    if (max_ == min_) return -1;
    // Example: Min 0, Max 100, Pos 50 gives 120 + 150 = 270 degrees, straight up.
    return kStartAngle + kSweep * (pos_ - min_) / (max_ - min_);
}

int TKnob::positionAt(QPoint point) const {
    if (max_ == min_) return min_;
    double dx = point.x() - centre().x();
    if (dx == 0) dx = 1;
    const double dy = point.y() - centre().y();
    // The arc angle counted from the minimum: atan covers only a half plane, so the right half
    // adds 180. Straight left gives 60, 20% of the range; straight up about 150, the middle;
    // straight right 240.
    double angle = std::atan(dy / dx) * 180 / std::numbers::pi + 60;
    if (dx >= 1) angle += 180;
    const int value = int(std::lround(angle / kSweep * (max_ - min_) + min_));
    // Below the centre the angle runs past either end, about -30 just left of bottom and about 330
    // just right, and the clamp pins it to Min or Max.
    return std::clamp(value, min_, max_);
}

void TKnob::fire(const Event& event) {
    if (event) event(*this);
}

void TKnob::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle = centre();
    const int r = radius();
    const QPixmap& picture = controlPictures().knob;
    if (picture.isNull()) {
        painter.setPen(kMarkColor);
        painter.setBrush(palette().button());
        // Half a pixel in, so the one-pixel outline stays within the radius.
        painter.drawEllipse(middle, r - 0.5, r - 0.5);
    } else {
        painter.drawPixmap(
            QPointF(middle.x() - picture.width() / 2.0, middle.y() - picture.height() / 2.0),
            picture);
    }
    painter.setPen(QPen(kMarkColor, 1.2, Qt::SolidLine, Qt::RoundCap));
    if (markNum_ > 1)
        for (int i = 0; i < markNum_; ++i)
            painter.drawLine(onCircle(middle, tickAngle(i), r + 2),
                             onCircle(middle, tickAngle(i), r + 7));
    if (max_ != min_) {
        painter.setPen(QPen(kMarkColor, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(middle, onCircle(middle, pointerAngle(), std::max(0, r - 12)));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawFocusMark(painter, rect());
}

void TKnob::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press moves the pointer at once but fires no event until the mouse moves or is released.
    setPos(positionAt(event->position().toPoint()));
    setFocus(Qt::MouseFocusReason);
    moving_ = true;
}

void TKnob::mouseMoveEvent(QMouseEvent* event) {
    if (!moving_) return;
    setPos(positionAt(event->position().toPoint()));
    fire(OnChanging);
}

void TKnob::mouseReleaseEvent(QMouseEvent* event) {
    if (!moving_ || event->button() != Qt::LeftButton) return;
    moving_ = false;
    fire(OnChanging);
    fire(OnChange);
}

void TKnob::keyPressEvent(QKeyEvent* event) {
    const std::optional<int> next = valueForKey(event->key(), pos_, keyStep_, min_, max_);
    if (!next) {
        TKeybBkgndCtl::keyPressEvent(event);
        return;
    }
    const int before = pos_;
    setPos(*next);
    // A key that leaves the value unchanged, as at a limit, fires nothing.
    if (pos_ == before) return;
    fire(OnChanging);
    fire(OnChange);
}

}  // namespace sv::controls
