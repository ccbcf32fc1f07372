// TSTreeView: a Qt tree view that hands a drag to its owner (OnBeginDrag,
// once the pointer moved more than 3 pixels from a press) and selects the
// node under a press that is released where it began without a drag.
#pragma once

#include <QTreeView>
#include <functional>

namespace sv::controls {

class TSTreeView : public QTreeView {
    Q_OBJECT
  public:
    using QTreeView::QTreeView;

    // x, y: where the press that became a drag began, in viewport pixels.
    std::function<void(TSTreeView& view, int x, int y)> OnBeginDrag;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPoint pressPoint_;
    bool pressed_ = false;
    bool dragStarted_ = false;
};

}  // namespace sv::controls
