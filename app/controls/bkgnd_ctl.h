// TBkgndCtl: a control that shows its parent's background under itself, and
// TKeybBkgndCtl: one that also takes the keyboard focus and draws a mark
// while it has it.
//
// On screen Qt already composes a parent beneath a child that is not
// opaque, so a control's paint event paints only itself. Pictures drawn off
// the screen (a label's buffer, a drag image) ask paintParentBackground for
// the background: a parent that can paint the background under a child
// (a skinned window, a panel, a background control, which passes the
// question to its own parent) paints its part; any other parent gives its
// palette's window colour.
#pragma once

#include <QWidget>

#include "app/controls/parent_background.h"

namespace sv::controls {

class TBkgndCtl : public QWidget, public ParentBackground {
    Q_OBJECT
  public:
    explicit TBkgndCtl(QWidget* parent = nullptr);

    // A child of a background control sees what this control's parent
    // shows under it.
    void paintBackgroundUnder(const QWidget& child, QPainter& painter) override;

    // Paints what the parent shows under `rect` (this control's
    // coordinates) with `painter`, whose (0, 0) is this control's top left.
    void paintParentBackground(QPainter& painter, const QRect& rect) const;
};

class TKeybBkgndCtl : public TBkgndCtl {
    Q_OBJECT
  public:
    explicit TKeybBkgndCtl(QWidget* parent = nullptr);

  protected:
    // A dotted frame in the dim colour along `rect`, only while focused.
    void drawFocusMark(QPainter& painter, const QRect& rect) const;
    // The mark comes and goes with the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace sv::controls
