// TMySlider: a horizontal or vertical value slider drawn from the slider
// pictures (track and thumb), with tick marks, mouse dragging and keys.
//
// Geometry along the slider: L is the client length, T the thumb's length
// (0 with NoThumb). Positions map linearly onto T div 2 .. L - T + T div 2,
// the maximum at the right or at the top. Two degenerate shapes map safely:
// Max = Min, and a slider no longer than its thumb (L <= T), put every
// position at T div 2 and map every pixel to Min. Pos
// always lies within Min..Max, on a multiple of Step when Step is not 0.
#pragma once

#include <functional>

#include "app/controls/bkgnd_ctl.h"

namespace sv::controls {

enum class TSliderOrient { slHorz, slVert };

class TMySlider : public TKeybBkgndCtl {
    Q_OBJECT
  public:
    using Event = std::function<void(TMySlider& sender)>;

    explicit TMySlider(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Pos() const { return pos_; }
    int Step() const { return step_; }
    int KeyStep() const { return keyStep_; }
    int MarkStep() const { return markStep_; }
    TSliderOrient Orient() const { return orient_; }
    bool NoBkgnd() const { return noBkgnd_; }
    bool NoThumb() const { return noThumb_; }
    // True while the thumb is dragged with the mouse.
    bool Moving() const { return moving_; }

    // Min and Max keep Pos inside the new range (Max below Min is raised to it).
    void setMin(int value);
    void setMax(int value);
    // Rounds to a multiple of Step (halves to the even multiple), then keeps
    // the value within Min..Max. Fires no event.
    void setPos(int value);
    void setStep(int value);
    void setKeyStep(int value) { keyStep_ = value; }
    void setMarkStep(int value);
    void setOrient(TSliderOrient value);
    void setNoBkgnd(bool value);
    void setNoThumb(bool value);

    // The thumb's length along the slider and the client length.
    int thumbLength() const;
    int clientLength() const;
    // The pixel along the slider where `position` stands, and back.
    int positionToPixel(int position) const;
    int pixelToPosition(int pixel) const;

    Event OnChanging;
    Event OnChange;

    QSize sizeHint() const override { return {100, 14}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool vertical() const { return orient_ == TSliderOrient::slVert; }
    int pixelAt(QPoint point) const { return vertical() ? point.y() : point.x(); }
    void fire(const Event& event);

    int min_ = 0, max_ = 100, pos_ = 0;
    int step_ = 1, keyStep_ = 0, markStep_ = 1;
    TSliderOrient orient_ = TSliderOrient::slHorz;
    bool noBkgnd_ = false, noThumb_ = false;
    bool moving_ = false;
};

// Rounds `value` to the nearest multiple of `step` (not 0), halves to the
// even multiple: with step 10, 14 -> 10, 15 -> 20, 25 -> 20.
int roundToStep(int value, int step);

}  // namespace sv::controls
