/*
 * Press, move and release handlers share pressed_, pressPoint_ and dragStarted_. A left or right
 * press records its point. A move of more than kDragThreshold pixels on either axis fires
 * OnBeginDrag once and stops passing moves to QTreeView. A release at exactly the press point,
 * with no drag, makes the node under it current.
 */
#include "app/controls/s_tree_view.h"

#include <QMouseEvent>
#include <cstdlib>

namespace sv::controls {
namespace {

constexpr int kDragThreshold = 3;

}  // namespace

void TSTreeView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    pressPoint_ = event->position().toPoint();
    dragStarted_ = false;
    QTreeView::mousePressEvent(event);
}

void TSTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ && !dragStarted_ && (event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        const QPoint moved = event->position().toPoint() - pressPoint_;
        if (std::abs(moved.x()) > kDragThreshold || std::abs(moved.y()) > kDragThreshold) {
            dragStarted_ = true;
            if (OnBeginDrag) OnBeginDrag(*this, pressPoint_.x(), pressPoint_.y());
        }
    }
    // Once the drag began, every later move of this press bypasses QTreeView, so no rubber-band
    // selection follows the pointer.
    if (dragStarted_) return;  // the owner's drag, not a selection sweep
    QTreeView::mouseMoveEvent(event);
}

void TSTreeView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool clickInPlace = pressed_ && !dragStarted_ && point == pressPoint_;
    pressed_ = false;
    QTreeView::mouseReleaseEvent(event);
    if (clickInPlace) {
        const QModelIndex under = indexAt(point);
        if (under.isValid()) setCurrentIndex(under);
    }
}

}  // namespace sv::controls
