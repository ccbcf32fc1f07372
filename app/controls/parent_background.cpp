/*
 * Cross-casts the parent widget to the ParentBackground interface; a child with no parent, or with
 * a plain parent, gets false.
 */
#include "app/controls/parent_background.h"

#include <QWidget>

namespace sv::controls {

bool paintParentBackground(const QWidget& child, QPainter& painter) {
    auto* parent = dynamic_cast<ParentBackground*>(child.parentWidget());
    if (!parent) return false;
    parent->paintBackgroundUnder(child, painter);
    return true;
}

}  // namespace sv::controls
