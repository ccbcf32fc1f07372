// TMyCheckBox: a check box drawn from the check picture's four frames
// (unchecked, checked, and both pressed). A box with a GroupIndex other than
// 0 is a radio button: checking it unchecks the check boxes of the same
// parent with the same GroupIndex, and a click never unchecks it.
#pragma once

#include <QString>
#include <functional>

#include "app/controls/bkgnd_ctl.h"

namespace sv::controls {

class TMyCheckBox : public TKeybBkgndCtl {
    Q_OBJECT
  public:
    using Event = std::function<void(TMyCheckBox& sender)>;

    explicit TMyCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return checked_; }
    const QString& Caption() const { return caption_; }
    int GroupIndex() const { return groupIndex_; }
    void setChecked(bool value);
    void setCaption(const QString& value);
    void setGroupIndex(int value) { groupIndex_ = value; }

    // The box's rectangle, and the area that takes clicks: the box and the
    // caption over the whole height, or the box alone without a caption.
    QRect boxRect() const;
    QRect activeRect() const;
    // The picture frame shown: checked + 2 while pressed.
    int frame() const { return (checked_ ? 1 : 0) + (pressedInside_ ? 2 : 0); }

    Event OnClick;

    QSize sizeHint() const override { return {150, 16}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    QSize boxSize() const;
    void uncheckGroupMates();

    bool checked_ = false;
    QString caption_;
    int groupIndex_ = 0;
    bool pressed_ = false;        // a left press began inside
    bool pressedInside_ = false;  // ... and the pointer is inside now
};

}  // namespace sv::controls
