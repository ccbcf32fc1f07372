// TKnob: a rotary value control drawn from the knob picture, with MarkNum
// ticks on a 300-degree arc from 120 degrees (bottom left) clockwise to 60
// degrees (bottom right), angles measured clockwise from the positive x axis
// on the screen. Its size is the picture plus 20 pixels on every side.
//
// Min = Max draws no pointer and every point gives Min. Pos stays within
// Min..Max.
#pragma once

#include <QPointF>
#include <functional>

#include "app/controls/bkgnd_ctl.h"

namespace sv::controls {

class TKnob : public TKeybBkgndCtl {
    Q_OBJECT
  public:
    using Event = std::function<void(TKnob& sender)>;

    explicit TKnob(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Pos() const { return pos_; }
    int MarkNum() const { return markNum_; }
    int KeyStep() const { return keyStep_; }

    void setMin(int value);
    void setMax(int value);
    // Keeps the value within Min..Max; fires no event.
    void setPos(int value);
    void setMarkNum(int value);
    void setKeyStep(int value) { keyStep_ = value; }

    // Half the picture's width.
    int radius() const;
    QPointF centre() const;
    // The angle in degrees of tick `index`, and of the pointer (-1 when
    // Min = Max: no pointer).
    double tickAngle(int index) const;
    double pointerAngle() const;
    // The value a point of the control gives.
    int positionAt(QPoint point) const;

    Event OnChanging;
    Event OnChange;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fire(const Event& event);

    int min_ = 0, max_ = 100, pos_ = 0;
    int markNum_ = 10, keyStep_ = 0;
    bool moving_ = false;
};

}  // namespace sv::controls
