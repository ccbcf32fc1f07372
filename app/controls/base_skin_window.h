// TBaseSkinWindow: what every skinned window does, the main window included.
// It is a frameless top-level widget painted from its skin: the skin's
// controls with their hover and pressed looks, actions carried out on click,
// moving by dragging and sizing by the borders with its own arithmetic (never
// the platform's move or resize), roll-up, maximise, keeping inside the work
// area of its screen, the window mask from the skin's region, tooltips, F1,
// and saving and restoring its position.
//
// Drag state: idle, then on a button press sizing (on a border), moving (on
// no control, or a simple, header, control or "caption" one) or pressing (a
// button); back to idle on release or when the drag is cancelled (the window
// is deactivated or hidden). Controls' states live in the skin, which this
// window shares (see skin.h); GUI thread only.
#pragma once

#include <QHelpEvent>
#include <QMetaObject>
#include <QPoint>
#include <QRect>
#include <memory>
#include <string>

#include "app/controls/loc_window.h"
#include "app/controls/parent_background.h"
#include "app/controls/skin_picture.h"
#include "app/controls/window_geometry.h"
#include "app/skin/skin.h"

namespace sv::controls {

class TBaseSkinWindow : public TLocWindow, public ParentBackground {
    Q_OBJECT
  public:
    explicit TBaseSkinWindow(QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint);
    // Saves the position when RestorePosition was called.
    ~TBaseSkinWindow() override;

    // Carries out a skin control's action; `alternate` for the right button
    // or Shift. Here only `action` counts: "close", "minimize", "rollup",
    // "maximize"; anything else does nothing.
    virtual void DoAction(const skin::TSkinCtl& control, bool alternate);
    // Places and styles the children named by the skin's `control` entries,
    // then lays the window out for its size.
    virtual void ApplySkin();
    virtual bool IsSizeable() const { return false; }
    // Restores the position saved under className().
    virtual void RestorePosition();
    // The size when none was saved: half the screen each way.
    virtual QSize DefaultSize() const;

    void SetSkin(std::shared_ptr<skin::TSkin> skin);
    // The skin's picture under a child (black without a skin): labels and
    // sliders without a background of their own draw it behind themselves.
    void paintBackgroundUnder(const QWidget& child, QPainter& painter) override;
    const std::shared_ptr<skin::TSkin>& skin() const { return skin_; }
    // Restores the position saved under `key` (read once, when called) and
    // saves it there when the window is destroyed.
    void RestorePosition(const std::string& key);
    void savePosition() const;

    void SetTip(int index, const QString& text);
    void RepaintControl(int index);
    void SetHot(int index);
    void SetPressed(int index, bool on);
    // The topmost control at a client point, or -1 (always -1 without a skin).
    int ControlAt(int x, int y) const;
    int hotIndex() const { return hotIndex_; }
    int pressedIndex() const { return pressedIndex_; }

    BorderHit borderAt(QPoint point) const;
    bool isRolledUp() const { return rolledUp_; }
    int normalHeight() const { return normalHeight_; }
    // The skin's `rollup` height (26 without a skin).
    int rollupHeight() const;
    void toggleRollup();
    void maximizeHeight();

    // The available geometry of the window's screen.
    QRect workArea() const;
    void keepInsideWorkArea();

    const std::string& helpTopic() const { return helpTopic_; }
    void setHelpTopic(std::string topic) { helpTopic_ = std::move(topic); }

    // The client rectangle as skin layout.
    skin::SkinRect layoutRect() const;

  protected:
    // The styling half of ApplySkin: labels and panels named by `control`
    // entries take their look from the skin.
    void styleSkinChildren();
    // The child a `control` entry names, by object name; null for none.
    QWidget* childNamed(const std::string& name) const;
    // Draws over the painted skin (the title of secondary windows).
    virtual void paintOverSkin(QPainter& painter);
    // Lays the window out for its current size; runs on every size change.
    virtual void layoutForSize();
    // The drag ended without a release (deactivation, hiding, lost grab).
    void cancelDrag();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void placeChild(const skin::TSkinCtl& control, QWidget& child) const;
    void registerTips();
    bool showTip(QHelpEvent& event);
    QRect controlRect(int index) const;
    void watchScreen();

    std::shared_ptr<skin::TSkin> skin_;
    SkinPicture picture_;
    int hotIndex_ = -1;
    int pressedIndex_ = -1;
    bool dragging_ = false, moving_ = false, sizing_ = false;
    BorderHit sizeEdge_ = BorderHit::none;
    QPoint dragStart_, startPos_;
    QRect startBounds_;
    bool rolledUp_ = false;
    int normalHeight_ = 0;
    bool savesPosition_ = false;
    bool savesSize_ = false;  // IsSizeable() when RestorePosition ran
    std::string positionKey_;
    std::string helpTopic_;
    QMetaObject::Connection screenChanged_, workAreaChanged_;
};

}  // namespace sv::controls
