/*
 * Presents a standard item model as a flat, single-selection row list, and adds activation, a
 * background picture and line dragging. A left press records the point and the row under it.
 * Moving more than 3 pixels either starts an internal move, which tracks an insertion row and
 * paints a marker, or calls OnBeginDrag once for that press. Release either finishes the move
 * through moveDraggedLine or lets the view handle the click and may activate the selection.
 * Activation passes the selected rows' first-column items, in row order, to OnActivateItems.
 */
#include "app/controls/s_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace sv::controls {
namespace {

constexpr int kDragThreshold = 3;
constexpr int kMarkerReach = 3;  // the marker's bars reach this far either side

}  // namespace

TSListView::TSListView(QWidget* parent) : QTreeView(parent), model_(new QStandardItemModel(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);  // F2
    bkColor_ = palette().color(QPalette::Base);
    // OnSelect fires only in single-selection mode, with -1 when no row is current.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (selectionMode() == QAbstractItemView::SingleSelection && OnSelect)
                    OnSelect(*this, current.isValid() ? current.row() : -1);
            });
}

void TSListView::addLine(const QStringList& captions) {
    QList<QStandardItem*> row;
    for (const QString& caption : captions) row.append(new QStandardItem(caption));
    model_->appendRow(row);
}

void TSListView::setBitmap(const QPixmap& picture, PicPos position) {
    bitmap_ = picture;
    picPos_ = position;
    // The picture is painted under the rows; the viewport must not erase it.
    viewport()->setAutoFillBackground(bitmap_.isNull());
    viewport()->update();
}

void TSListView::setBkColor(const QColor& colour) {
    bkColor_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void TSListView::paintBackground(QPainter& painter) {
    const QRect area = viewport()->rect();
    // The colour goes down first, so TopLeft and Center leave it showing around a smaller picture.
    painter.fillRect(area, bkColor_);
    switch (picPos_) {
        case PicPos::Tile:
            painter.drawTiledPixmap(area, bitmap_);
            break;
        case PicPos::TopLeft:
            painter.drawPixmap(0, 0, bitmap_);
            break;
        case PicPos::Center:
            painter.drawPixmap((area.width() - bitmap_.width()) / 2,
                               (area.height() - bitmap_.height()) / 2, bitmap_);
            break;
        case PicPos::Stretch:
            painter.drawPixmap(area, bitmap_);
            break;
    }
}

void TSListView::paintEvent(QPaintEvent* event) {
    // The background is painted before the view draws its rows over it, and the marker after them,
    // so nothing covers the marker.
    if (!bitmap_.isNull()) {
        QPainter painter(viewport());
        paintBackground(painter);
    }
    QTreeView::paintEvent(event);
    if (dragging_) {
        QPainter painter(viewport());
        const QRect marker = markerRect();
        const int y = marker.center().y();
        // Draws a 2-pixel bar across the middle, with 2-pixel uprights at both ends of the marker
        // rectangle.
        painter.fillRect(QRect(marker.left(), y - 1, marker.width(), 2), Qt::black);
        painter.fillRect(QRect(marker.left(), marker.top(), 2, marker.height()), Qt::black);
        painter.fillRect(QRect(marker.right() - 1, marker.top(), 2, marker.height()), Qt::black);
    }
}

int TSListView::insertionRowAt(int y) const {
    const int rows = model_->rowCount();
    // Only the vertical position matters, so x is fixed at 1. A y outside every row gives 0 above
    // the top and the row count anywhere else.
    const QModelIndex under = indexAt(QPoint(1, y));
    if (!under.isValid()) return y < 0 ? 0 : rows;  // past the end: below the last line
    const QRect rect = visualRect(under);
    // The lower half of a row inserts after it. For a row spanning 0 to 17, the centre is 8, so y
    // 10 gives row 1 and y 5 gives row 0.
    return under.row() + (y >= rect.center().y() ? 1 : 0);
}

QRect TSListView::markerRect() const {
    if (!dragging_) return {};
    int y = 0;
    // Past the last row, the marker sits just under that row's bottom; an empty model puts it at y
    // 0.
    if (insertAt_ < model_->rowCount()) {
        y = visualRect(model_->index(insertAt_, 0)).top();
    } else if (model_->rowCount() > 0) {
        y = visualRect(model_->index(model_->rowCount() - 1, 0)).bottom() + 1;
    }
    int left = 0;
    int width = viewport()->width();
    // A valid DragCol narrows the marker to that column; otherwise it spans the whole viewport.
    if (DragCol >= 0 && DragCol < model_->columnCount()) {
        left = header()->sectionViewportPosition(DragCol);
        width = header()->sectionSize(DragCol);
    }
    // Example: y 36 gives a rectangle from 33 to 39, seven pixels tall.
    return QRect(left, y - kMarkerReach, width, 2 * kMarkerReach + 1);
}

void TSListView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Only left presses can drag, and both drag flags reset on every press.
    pressed_ = event->button() == Qt::LeftButton;
    pressPoint_ = point;
    const QModelIndex under = indexAt(point);
    pressRow_ = under.isValid() ? under.row() : -1;
    dragging_ = false;
    dragHandedOn_ = false;
    QTreeView::mousePressEvent(event);
}

void TSListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = point - pressPoint_;
        const bool beyond =
            std::abs(moved.x()) > kDragThreshold || std::abs(moved.y()) > kDragThreshold;
        // A press starts at most one drag: an internal move when DragItems is set, otherwise a
        // single OnBeginDrag call. A press outside every row starts neither.
        if (!dragging_ && !dragHandedOn_ && beyond && pressRow_ >= 0) {
            if (DragItems) {
                dragging_ = true;
            } else {
                dragHandedOn_ = true;
                if (OnBeginDrag) OnBeginDrag(*this);
            }
        }
        if (dragging_) {
            insertAt_ = insertionRowAt(point.y());
            viewport()->update();
            return;
        }
        // Once the drag is handed on, later moves skip the view, so they do not change the
        // selection.
        if (dragHandedOn_) return;
    }
    QTreeView::mouseMoveEvent(event);
}

void TSListView::moveDraggedLine() {
    const int from = pressRow_;
    // insertAt_ counts positions before the line is taken out, so moving down subtracts one.
    // Dragging row 1 to insertion row 4 puts it at row 3, and insertion rows 1 and 2 both leave it
    // in place.
    const int to = insertAt_ > from ? insertAt_ - 1 : insertAt_;
    if (from < 0 || from >= model_->rowCount() || to == from) return;
    // takeRow removes the row's items from the model and insertRow puts the same items back, so
    // the line moves without being rebuilt.
    const QList<QStandardItem*> line = model_->takeRow(from);
    model_->insertRow(to, line);
    setCurrentIndex(model_->index(to, 0));
    if (OnMoved) OnMoved(*this, to);
}

void TSListView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    // An internal move ends here, and the release is not passed on to the view.
    if (dragging_) {
        dragging_ = false;
        viewport()->update();
        moveDraggedLine();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    // A click here needs a left press whose drag was not handed on, and a release over a row.
    const bool aClick =
        wasPressed && !dragHandedOn_ && indexAt(event->position().toPoint()).isValid();
    if (OneClick && aClick) activateSelected();
}

void TSListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    // A double click activates only when OneClick is off and the left button hit a row.
    if (!OneClick && event->button() == Qt::LeftButton &&
        indexAt(event->position().toPoint()).isValid())
        activateSelected();
}

void TSListView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter activates the selection except while a caption is being edited.
    if (enter && state() != QAbstractItemView::EditingState) {
        activateSelected();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TSListView::activateSelected() {
    if (!OnActivateItems) return;
    QModelIndexList rows = selectionModel()->selectedRows();
    // Rows are sorted so OnActivateItems gets items in row order, whatever order the selection
    // model returns them in. An empty selection fires nothing.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<QStandardItem*> selected;
    for (const QModelIndex& index : rows) selected.push_back(model_->itemFromIndex(index));
    if (!selected.empty()) OnActivateItems(*this, selected);
}

}  // namespace sv::controls
