// TMyButton: a push or on/off button drawn from the button picture (four
// 40-pixel frames: normal, pressed, hot, hot and pressed; each a 10-pixel
// left cap, a 20-pixel middle piece repeated along the button and a
// 10-pixel right cap), or with the style's push-button frame when the
// resource archive is missing.
//
// Clicks come from a mouse button released over the button, Space or Enter
// while it has the focus, and two keys of its form without shift keys:
// Enter clicks the active default (the focused button, else the one marked
// Default) and Esc the Cancel button. The button watches its form's keys
// through an event filter on the form. A click toggles an on/off button,
// gives the form (a TSkinWindow) the button's ModalResult when that is not
// 0, then runs OnClick.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/controls/bkgnd_ctl.h"
#include "app/controls/image_list.h"

namespace sv::controls {

enum class TButtonKind { bkPush, bkOnOff };

class TMyButton : public TKeybBkgndCtl {
    Q_OBJECT
  public:
    using Event = std::function<void(TMyButton& sender)>;

    explicit TMyButton(QWidget* parent = nullptr);

    TButtonKind Kind() const { return kind_; }
    bool Down() const { return down_; }
    int GroupIndex() const { return groupIndex_; }
    bool Default() const { return default_; }
    bool Cancel() const { return cancel_; }
    int ModalResult() const { return modalResult_; }
    int ImageIndex() const { return imageIndex_; }
    const QString& Caption() const { return caption_; }

    void setKind(TButtonKind value);
    // For an on/off button in a group, going down releases the other on/off
    // buttons of the same parent and group.
    void setDown(bool value);
    void setGroupIndex(int value) { groupIndex_ = value; }
    void setDefault(bool value);
    void setCancel(bool value) { cancel_ = value; }
    void setModalResult(int value) { modalResult_ = value; }
    void setImages(std::shared_ptr<const TImageList> images);
    void setImageIndex(int value);
    void setCaption(const QString& value);

    // Whether Enter in the form clicks this button: it has the focus, or it
    // is Default and no other button of the form has it.
    bool isActiveDefault() const;
    // The picture frame shown now (0..3).
    int frame() const;
    // What a click does (see above).
    virtual void Click();

    Event OnClick;

    QSize sizeHint() const override { return {75, 24}; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void watchForm();
    void setOver(bool over);
    void updateFormButtons() const;
    void paintFace(QPainter& painter, int shown) const;

    TButtonKind kind_ = TButtonKind::bkPush;
    bool down_ = false;
    int groupIndex_ = 0;
    bool default_ = false, cancel_ = false;
    int modalResult_ = 0;
    std::shared_ptr<const TImageList> images_;
    int imageIndex_ = -1;
    QString caption_;
    bool over_ = false;
    Qt::MouseButton pressedWith_ = Qt::NoButton;
    QPointer<QWidget> watchedForm_;
};

}  // namespace sv::controls
