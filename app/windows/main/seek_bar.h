// The main window's seek bar: a thumbless slider on the skin's `tb` control.
// The skin paints the empty groove; the bar paints the part up to the
// position in the control's pressed look, so any skin draws its own fill.
// Dragging it or its keys (5 s a step) seek; the main window wires it.
#pragma once

#include "app/controls/base_skin_window.h"
#include "app/controls/my_slider.h"

namespace sv::app {

class SeekBar : public controls::TMySlider {
    Q_OBJECT
  public:
    explicit SeekBar(controls::TBaseSkinWindow& window);

    // The width of the filled part.
    int filledWidth() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    controls::TBaseSkinWindow& window_;
};

}  // namespace sv::app
