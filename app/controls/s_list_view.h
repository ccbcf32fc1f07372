// TSListView: a multi-column list (a Qt item view over its own item model)
// that activates its selected items by click, double click or Enter, edits
// a caption on F2, can show a background picture, and either lets the user
// reorder lines by dragging them (DragItems, with a black insertion marker)
// or hands the drag to its owner (OnBeginDrag).
#pragma once

#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>
#include <functional>
#include <vector>

namespace sv::controls {

class TSListView : public QTreeView {
    Q_OBJECT
  public:
    enum class PicPos { Tile, TopLeft, Center, Stretch };
    using ItemsEvent = std::function<void(TSListView& view, const std::vector<QStandardItem*>&)>;
    using RowEvent = std::function<void(TSListView& view, int row)>;

    explicit TSListView(QWidget* parent = nullptr);

    QStandardItemModel& items() { return *model_; }
    // Appends a line; `captions` fill its columns.
    void addLine(const QStringList& captions);

    bool OneClick = false;
    bool DragItems = false;
    int DragCol = -1;
    void setBitmap(const QPixmap& picture, PicPos position = PicPos::Tile);
    void setBkColor(const QColor& colour);

    // While a line is dragged: the row it would be inserted before (the
    // row count for the end), else -1; and where the marker is drawn.
    int insertionRow() const { return dragging_ ? insertAt_ : -1; }
    QRect markerRect() const;

    ItemsEvent OnActivateItems;
    RowEvent OnSelect;  // the focused line changed (single selection)
    RowEvent OnMoved;   // a dragged line now stands at this row
    std::function<void(TSListView& view)> OnBeginDrag;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void activateSelected();
    int insertionRowAt(int y) const;
    void moveDraggedLine();
    void paintBackground(QPainter& painter);

    QStandardItemModel* model_;
    QPixmap bitmap_;
    PicPos picPos_ = PicPos::Tile;
    QColor bkColor_;

    QPoint pressPoint_;
    int pressRow_ = -1;
    bool pressed_ = false;
    bool dragging_ = false;      // a line is being moved
    bool dragHandedOn_ = false;  // OnBeginDrag ran for this press
    int insertAt_ = -1;
};

}  // namespace sv::controls
