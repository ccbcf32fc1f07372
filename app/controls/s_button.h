// TSButton: an image button whose Bitmap holds frames as wide as the button,
// side by side, in one of three styles:
//   tbOnOff   frames (Down ? 2 : 0) + hot; a click toggles Down
//   tb3State  frames tbOff 0, tbOn 2, tbOver 4, + hot; a click steps
//             tbOff -> tbOn -> tbOver -> tbOff
//   tbPush    frames 0, 1 while hot, 2 while hot and pressed
// (hot: the pointer is over the button). A right click changes Down or
// State only when OnRClick is not set; the left button runs OnClick (else
// OnRClick), the right one OnRClick (else OnClick). Without a bitmap the
// style's push-button frame is drawn.
#pragma once

#include <QPixmap>
#include <QString>
#include <functional>

#include "app/controls/bkgnd_ctl.h"

namespace sv::controls {

enum class TNBStyle { tbOnOff, tb3State, tbPush };
enum class TNBState { tbOff, tbOn, tbOver };

class TSButton : public TBkgndCtl {
    Q_OBJECT
  public:
    using Event = std::function<void(TSButton& sender)>;

    explicit TSButton(QWidget* parent = nullptr);

    TNBStyle Style() const { return style_; }
    TNBState State() const { return state_; }
    bool Down() const { return down_; }
    const QPixmap& Bitmap() const { return bitmap_; }
    const QString& Caption() const { return caption_; }
    void setStyle(TNBStyle value);
    void setState(TNBState value);
    void setDown(bool value);
    void setBitmap(const QPixmap& value);
    void setCaption(const QString& value);

    // The frame of the bitmap shown now.
    int frameIndex() const;
    // A left or right click without the mouse: Down or State change as a
    // left release changes them, then only OnClick or only OnRClick runs.
    void SimClick();
    void SimRClick();

    Event OnClick;
    Event OnRClick;

    QSize sizeHint() const override { return {26, 22}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void advance();
    void run(const Event& first, const Event& otherwise);
    void setHot(bool hot);

    TNBStyle style_ = TNBStyle::tbOnOff;
    TNBState state_ = TNBState::tbOff;
    bool down_ = false;
    QPixmap bitmap_;
    QString caption_;
    bool hot_ = false;
    Qt::MouseButton pressedWith_ = Qt::NoButton;
};

}  // namespace sv::controls
