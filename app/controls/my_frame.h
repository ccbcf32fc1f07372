// TMyFrame: a closed frame with corners cut by 2 pixels in the dim colour
// along its client rectangle; a container for other controls.
#pragma once

#include "app/controls/bkgnd_ctl.h"

namespace sv::controls {

class TMyFrame : public TBkgndCtl {
    Q_OBJECT
  public:
    explicit TMyFrame(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, 100}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace sv::controls
