// The list of a playlist editor: a flat QTreeView (uniform rows, a header
// that does not sort, extended selection shown always) that draws a focus
// rectangle round the focused row and the black drop mark over its rows,
// starts the editor's drag once the pointer moved more than 3 pixels from a
// press, and hands keys, drags and drops to its editor first.
#pragma once

#include <QTreeView>
#include <functional>

namespace sv::app {

// What the list asks of its editor window.
class EditorListOwner {
  public:
    // True when the editor handled the key.
    virtual bool listKeyPressed(QKeyEvent& event) = 0;
    virtual void listDragStarted() = 0;
    virtual void listDragMoved(QDragMoveEvent& event) = 0;
    virtual void listDragLeft() = 0;
    virtual void listDropped(QDropEvent& event) = 0;
    // The drop mark to draw: row and level, row -1 for none.
    virtual std::pair<int, int> listDropMark() const = 0;

  protected:
    ~EditorListOwner() = default;
};

class EditorListView : public QTreeView {
    Q_OBJECT
  public:
    static constexpr int kDragThreshold = 3;
    static constexpr int kScrollZone = 16;

    EditorListView(EditorListOwner& owner, QWidget* parent);

    // The mark's rectangle in viewport pixels for a drop after `row` at
    // `level`: on the row's lower edge, from level × 10 + 4 to the end of the
    // row's caption; empty for no row.
    QRect dropMarkRect(int row, int level) const;
    // The row under a viewport point (the last row below the rows), whether
    // the point is in its upper half; -1 without rows.
    std::pair<int, bool> rowAt(QPoint point) const;
    // Scrolls a row when `point` lies within 16 pixels of the top or bottom.
    void scrollNearEdge(QPoint point);

  protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    EditorListOwner& owner_;
    QPoint pressPoint_;
    bool pressed_ = false;
    bool dragStarted_ = false;
};

}  // namespace sv::app
