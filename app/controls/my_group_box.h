// TMyGroupBox: a caption at (8, 0) and a frame with cut corners in the dim
// colour around the control, starting at the caption's middle height and
// leaving the caption free. Its children are the grouped controls.
#pragma once

#include <QString>

#include "app/controls/bkgnd_ctl.h"

namespace sv::controls {

class TMyGroupBox : public TBkgndCtl {
    Q_OBJECT
  public:
    explicit TMyGroupBox(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& value);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};

}  // namespace sv::controls
