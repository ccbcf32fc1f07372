/*
 * Turns a QTreeView into the playlist editor's flat list. The constructor switches off tree
 * decoration, sorting and editing, and switches on whole-row extended selection and drops. The
 * event overrides hand keys, drags and drops to the EditorListOwner before Qt's handling, or
 * instead of it. A press records its point and clears dragStarted_. Then mouseMoveEvent or
 * startDrag sets that flag once and calls listDragStarted, and from then on moves no longer reach
 * Qt's selection sweep. paintEvent draws the owner's drop mark, placed by dropMarkRect, over the
 * rows, and drawRow frames the current row.
 */
#include "app/windows/playlist_editor/editor_list_view.h"

#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstdlib>

#include "app/windows/playlist_editor/editor_row_delegate.h"
#include "app/windows/playlist_editor/editor_row_roles.h"

namespace sv::app {

EditorListView::EditorListView(EditorListOwner& owner, QWidget* parent)
    : QTreeView(parent), owner_(owner) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIndentation(0);
    // Qt's own drag handling keeps a press on a selected row from
    // narrowing the selection before a drag; the drag itself is ours.
    setDragEnabled(true);
    // Drops are accepted on the viewport as well, since drag events for the rows arrive through
    // the viewport widget.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Qt's own indicator stays hidden; paintEvent draws the owner's mark instead.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setFrameShape(QFrame::StyledPanel);
    header()->setSectionsClickable(false);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void EditorListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    // Rows other than the current one keep Qt's drawing alone, and so does every row when there is
    // no valid current index.
    if (index.row() != currentIndex().row() || !currentIndex().isValid()) return;
    // The focus rectangle spans the row, as the rows of a report list do.
    painter->save();
    QPen pen(option.palette.color(QPalette::Text));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The frame ends at the last column's right edge in viewport coordinates: the header length
    // minus the horizontal scroll offset, less one for the inclusive edge. std::max keeps it from
    // ending left of the row's start when the view is scrolled far right.
    const int right = header()->length() - header()->offset() - 1;
    painter->drawRect(QRect(QPoint(option.rect.left(), option.rect.top()),
                            QPoint(std::max(right, option.rect.left()), option.rect.bottom())));
    painter->restore();
}

QRect EditorListView::dropMarkRect(int row, int level) const {
    // A row out of range, including -1 for no mark, gives an empty rect, which paintEvent skips.
    if (!model() || row < 0 || row >= model()->rowCount()) return {};
    const QModelIndex index = model()->index(row, 0);
    const QRect rowRect = visualRect(index);
    // A row without a valid visual rect gets no mark either.
    if (!rowRect.isValid()) return {};
    const int columnLeft = rowRect.left();
    const int rowLevel = std::max(index.data(kLevelRole).toInt(), 0);
    const int textWidth = fontMetrics().horizontalAdvance(index.data().toString());
    // The left end follows the drop's target level, while the right end follows the row's own
    // level and caption width, plus 24 pixels of slack.
    const int left = columnLeft + level * kEditorLevelIndent + kEditorTextLeft;
    const int right = columnLeft + textWidth + rowLevel * kEditorLevelIndent + 24;
    // Six pixels high, standing on the row's lower edge.
    return QRect(QPoint(left, rowRect.bottom() - 2),
                 QPoint(std::max(right, left + 8), rowRect.bottom() + 3));
}

std::pair<int, bool> EditorListView::rowAt(QPoint point) const {
    if (!model() || model()->rowCount() == 0) return {-1, false};
    // Probes at x = 1, so only the pointer's height picks the row, even to the right of the last
    // column.
    QModelIndex index = indexAt(QPoint(1, point.y()));
    if (!index.isValid()) {
        // Above the first row counts as the first, anything else as the last.
        const int row = point.y() < 0 ? 0 : model()->rowCount() - 1;
        return {row, false};
    }
    const QRect rect = visualRect(index);
    // The upper half means above the row's midpoint: for a row with top 40 and height 20, y = 45
    // gives true and y = 55 gives false.
    return {index.row(), point.y() < rect.top() + rect.height() / 2};
}

void EditorListView::scrollNearEdge(QPoint point) {
    QScrollBar* bar = verticalScrollBar();
    // One scroll-bar unit per call, so a drag scrolls only as often as this is called.
    if (point.y() < kScrollZone)
        bar->setValue(bar->value() - 1);
    else if (point.y() >= viewport()->height() - kScrollZone)
        bar->setValue(bar->value() + 1);
}

void EditorListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    const auto [row, level] = owner_.listDropMark();
    const QRect mark = dropMarkRect(row, level);
    if (mark.isEmpty()) return;
    // A line 2 pixels thick with a mark 6 pixels high at each end: two
    // pixel columns, the inner one a pixel shorter at top and bottom.
    QPainter painter(viewport());
    const int lineTop = mark.top() + 2;
    painter.fillRect(QRect(mark.left(), lineTop, mark.width(), 2), Qt::black);
    for (int x : {mark.left(), mark.right()}) painter.fillRect(x, mark.top(), 1, 6, Qt::black);
    painter.fillRect(mark.left() + 1, mark.top() + 1, 1, 4, Qt::black);
    painter.fillRect(mark.right() - 1, mark.top() + 1, 1, 4, Qt::black);
}

void EditorListView::keyPressEvent(QKeyEvent* event) {
    // A key the owner reports as handled never reaches Qt's navigation.
    if (owner_.listKeyPressed(*event)) return;
    QTreeView::keyPressEvent(event);
}

void EditorListView::mousePressEvent(QMouseEvent* event) {
    // Right presses count too, so a right-button drag also starts the editor's drag.
    pressed_ = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    pressPoint_ = event->position().toPoint();
    dragStarted_ = false;
    QTreeView::mousePressEvent(event);
}

void EditorListView::mouseMoveEvent(QMouseEvent* event) {
    // The button must still be held; a move after release cannot start a drag.
    if (pressed_ && !dragStarted_ && (event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        const QPoint moved = event->position().toPoint() - pressPoint_;
        if (std::abs(moved.x()) > kDragThreshold || std::abs(moved.y()) > kDragThreshold) {
            dragStarted_ = true;
            owner_.listDragStarted();
            // The move that starts the drag is swallowed, like every later one until the next
            // press.
            return;
        }
    }
    if (dragStarted_) return;  // the editor's drag, not a selection sweep
    QTreeView::mouseMoveEvent(event);
}

void EditorListView::mouseReleaseEvent(QMouseEvent* event) {
    // dragStarted_ stays set until the next press resets it.
    pressed_ = false;
    QTreeView::mouseReleaseEvent(event);
}

void EditorListView::startDrag(Qt::DropActions) {
    // Qt's threshold is wider than ours; a drag it would start began already.
    if (dragStarted_) return;
    // This covers a drag that Qt detects before mouseMoveEvent does; the flag keeps
    // listDragStarted from firing twice for one press.
    dragStarted_ = true;
    owner_.listDragStarted();
}

void EditorListView::dragEnterEvent(QDragEnterEvent* event) {
    // QDragEnterEvent derives from QDragMoveEvent, so entering and moving take one path, and
    // accepting either is left to the owner.
    owner_.listDragMoved(*event);
}

void EditorListView::dragMoveEvent(QDragMoveEvent* event) {
    owner_.listDragMoved(*event);
}

void EditorListView::dragLeaveEvent(QDragLeaveEvent* event) {
    owner_.listDragLeft();
    // The leave is accepted here, after the owner has heard of it.
    event->accept();
}

void EditorListView::dropEvent(QDropEvent* event) {
    owner_.listDropped(*event);
}

}  // namespace sv::app
