// A widget whose children may draw its background behind themselves: a
// child with no background of its own (a label over a skin's glass display,
// a slider over its groove) asks its parent to paint what lies under it
// first, so it blends into the parent's picture.
#pragma once

class QPainter;
class QWidget;

namespace sv::controls {

class ParentBackground {
  public:
    // Paints the part of this widget's background that `child` covers, with
    // the painter's origin at the child's top-left corner.
    virtual void paintBackgroundUnder(const QWidget& child, QPainter& painter) = 0;

  protected:
    ~ParentBackground() = default;
};

// Paints the background of `child`'s parent under it when the parent is a
// ParentBackground; false when it is not (the child fills in itself).
bool paintParentBackground(const QWidget& child, QPainter& painter);

}  // namespace sv::controls
