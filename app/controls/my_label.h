// TMyLabel: the caption of another control (`Control`) placed to its left:
// vertically centred and ending 8 pixels before x = label width - the
// control's width, so that labels of controls aligned on their right edges
// line up. Without a control the caption starts at x = 0.
#pragma once

#include <QPointer>
#include <QString>

#include "app/controls/bkgnd_ctl.h"

namespace sv::controls {

class TMyLabel : public TBkgndCtl {
    Q_OBJECT
  public:
    explicit TMyLabel(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    QWidget* Control() const { return control_; }
    void setCaption(const QString& value);
    void setControl(QWidget* value);

    // Where the caption starts.
    int captionLeft() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    QPointer<QWidget> control_;
};

}  // namespace sv::controls
