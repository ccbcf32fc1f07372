/*
 * Shows a scrolling list of owned items. SListGeometry turns the widget size and bar heights into
 * row rectangles and the top-row limit. index_ (the selection) and topItem_ (the first row shown)
 * are clamped after changes. Mouse, keys and a scroll timer move the selection and the view, and a
 * release or Enter reaches ItemClick, which calls the item's handler or the list's. After
 * RegisterDragDrop, moving a pressed item past the threshold drags it out with its file path and a
 * DragRecord block.
 */
#include "app/controls/s_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/controls/drag_record.h"
#include "app/controls/s_drop_file_source.h"
#include "app/controls/s_drop_file_target.h"

namespace sv::controls {
namespace {

constexpr int kScrollInterval = 30;  // ms per scroll tick
constexpr int kDragThreshold = 3;    // a drag starts beyond this many pixels
constexpr int kGestureReach = 6;     // the submenu gesture's reach around the arrow
constexpr int kMiddleDeadZone = 3;

QByteArray toBytes(const std::vector<std::byte>& block) {
    return QByteArray(reinterpret_cast<const char*>(block.data()),
                      static_cast<qsizetype>(block.size()));
}

}  // namespace

TSList::TSList(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
    setFocusPolicy(Qt::StrongFocus);
    selColor_ = palette().color(QPalette::Highlight);
    selTextColor_ = palette().color(QPalette::HighlightedText);
    scrollTimer_.setInterval(kScrollInterval);
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { scrollBy(scrollStep_); });
}

TSList::~TSList() = default;

SListGeometry TSList::listGeometry() const {
    SListGeometry g;
    g.client = rect();
    g.itemHeight = itemHeight_;
    g.captionHeight = captionHeight_;
    g.statusHeight = statusHeight_;
    g.count = Count();
    return g;
}

void TSList::AddItem(std::unique_ptr<TItemRec> item) {
    if (!item) return;
    items_.push_back(std::move(item));
    if (updateCount_ == 0) update();
}

void TSList::Clear() {
    items_.clear();
    // Inside an update batch the positions are left as they are, and EndUpdate brings them into
    // range once items are added back.
    if (updateCount_ == 0) {
        cur_ = -1;
        topItem_ = 0;
        index_ = -1;
    }
    pressItem_ = -1;
    update();
}

TItemRec* TSList::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

void TSList::SetIndex(int index) {
    // Out-of-range indices and the current index are ignored, so OnSelect fires only on a real
    // change.
    if (index == index_ || index < 0 || index >= Count()) return;
    index_ = index;
    const int visible = std::max(1, VisibleCount());
    // The view scrolls just enough to show the new index: with 5 visible rows and topItem_ 10,
    // index 17 makes topItem_ 13.
    if (index < topItem_)
        topItem_ = index;
    else if (index > topItem_ + visible - 1)
        topItem_ = index - visible + 1;
    clampTopItem();
    update();
    if (OnSelect) OnSelect(*this, Item(index));
}

void TSList::SetCur(int index) {
    if (index == cur_) return;
    cur_ = index;
    update();
}

void TSList::CenterItem(int index) {
    if (index < 0 || index >= Count()) return;
    // Example: 8 visible rows and index 20 give topItem_ 16 before clamping.
    topItem_ = std::clamp(index - VisibleCount() / 2, 0, listGeometry().maxTopItem());
    update();
}

QRect TSList::ItemRect(int index) const {
    if (index < 0 || index >= Count()) return {};
    return listGeometry().itemRect(index, topItem_);
}

int TSList::ItemAtPos(int /*x*/, int y) const {
    return listGeometry().itemAt(y, topItem_);
}

void TSList::RefreshItem(int index) {
    const QRect rect = ItemRect(index);
    if (!rect.isEmpty()) update(rect);
}

void TSList::RefreshAll() {
    update();
}

void TSList::EndUpdate() {
    // Only the call that brings updateCount_ from 1 to 0 does the clean-up; a call at zero does
    // nothing.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    if (index_ >= Count()) index_ = Count() - 1;
    clampTopItem();
    if (listGeometry().allFit()) topItem_ = 0;
    if (Count() == 0) {
        index_ = cur_ = -1;
        topItem_ = 0;
    }
    update();
}

int TSList::barHeight(const QString& text) const {
    if (text.isEmpty()) return 0;
    QFont bold = font();
    bold.setBold(true);
    // An empty text gives a zero-height bar; otherwise the bar is 1.4 times the bold font height,
    // for example 14 pixels for a 10-pixel font.
    return static_cast<int>(std::lround(1.4 * QFontMetrics(bold).height()));
}

void TSList::SetCaption(const QString& text) {
    caption_ = text;
    captionHeight_ = barHeight(text);
    clampTopItem();
    update();
}

void TSList::SetStatus(const QString& text) {
    status_ = text;
    statusHeight_ = barHeight(text);
    clampTopItem();
    update();
}

void TSList::SetHotTrack(bool on) {
    hotTrack_ = on;
    setMouseTracking(on);  // the highlight follows the pointer without a button
}

void TSList::setColour(QColor& field, const QColor& value) {
    if (field == value) return;
    field = value;
    update();
}

void TSList::clampTopItem() {
    topItem_ = std::clamp(topItem_, 0, listGeometry().maxTopItem());
}

void TSList::resizeEvent(QResizeEvent* event) {
    clampTopItem();
    QWidget::resizeEvent(event);
}

void TSList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Rows are 1.4 times the font height and at least one pixel high; both bars are measured
        // again with the new font.
        itemHeight_ = std::max(1, static_cast<int>(std::lround(1.4 * fontMetrics().height())));
        captionHeight_ = barHeight(caption_);
        statusHeight_ = barHeight(status_);
        clampTopItem();
        update();
    }
    QWidget::changeEvent(event);
}

// ---- Scrolling --------------------------------------------------------------

void TSList::scrollBy(int step) {
    const int top = std::clamp(topItem_ + step, 0, listGeometry().maxTopItem());
    if (top == topItem_) return;
    topItem_ = top;
    update();
    if (index_ < 0) return;
    const int visible = std::max(1, VisibleCount());
    // The selection is pulled into the visible rows so that it never scrolls out of sight, and
    // OnSelect reports the move.
    const int kept = std::clamp(index_, topItem_, topItem_ + visible - 1);
    if (kept == index_) return;
    index_ = kept;
    if (OnSelect) OnSelect(*this, Item(index_));
}

void TSList::startScrolling(int step) {
    scrollStep_ = step;
    if (!scrollTimer_.isActive()) scrollTimer_.start();
}

void TSList::stopScrolling() {
    scrollTimer_.stop();
    scrollStep_ = 0;
    // Middle scrolling stays the mode until the middle button is released; only its step stops
    // here.
    if (scrolling_ != Scrolling::Middle) scrolling_ = Scrolling::None;
    update();  // a pressed strip goes back to its plain colour
}

void TSList::middleButtonScroll(int y) {
    const int distance = y - pressPoint_.y();
    if (std::abs(distance) <= kMiddleDeadZone) {
        scrollTimer_.stop();
        scrollStep_ = 0;
        return;
    }
    // Speed grows by one row per tick for every 10 pixels beyond the dead zone. A distance of 25
    // gives (25 − 3) / 10 + 1 = 3 rows, negative when the pointer is above the press.
    const int step = (std::abs(distance) - kMiddleDeadZone) / 10 + 1;
    startScrolling(distance > 0 ? step : -step);
}

// ---- Mouse ------------------------------------------------------------------

void TSList::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    pressPoint_ = point;
    pressButton_ = event->button();
    if (event->button() == Qt::MiddleButton) {
        // A middle press only starts middle scrolling; it neither selects nor may choose.
        scrolling_ = Scrolling::Middle;
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    pressItem_ = ItemAtPos(point.x(), point.y());
    pressMayChoose_ = true;
    dragAsked_ = false;
    // Left and right presses select the item under the pointer at once; in hot-track mode the
    // strips are left to mouseMoveEvent.
    if (pressItem_ >= 0) SetIndex(pressItem_);
    if (hotTrack_) return;
    const SListGeometry g = listGeometry();
    // Without hot tracking, a press on the top or bottom strip scrolls one row per tick until
    // release or leave.
    if (g.topStrip().contains(point)) {
        scrolling_ = Scrolling::Strip;
        startScrolling(-1);
    } else if (g.bottomStrip().contains(point)) {
        scrolling_ = Scrolling::Strip;
        startScrolling(+1);
    }
}

void TSList::mouseDoubleClickEvent(QMouseEvent* event) {
    doubleClicked_ = true;
    mousePressEvent(event);
}

void TSList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool choosingButtonHeld = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    // A drag is tried once per press, only with a choosing button held over an item and only after
    // RegisterDragDrop.
    if (dragSource_ && choosingButtonHeld && !dragAsked_ && pressItem_ >= 0) {
        const QPoint moved = point - pressPoint_;
        if (std::abs(moved.x()) > kDragThreshold || std::abs(moved.y()) > kDragThreshold) {
            dragOut(pressItem_);
            return;
        }
    }
    if (scrolling_ == Scrolling::Middle && (event->buttons() & Qt::MiddleButton)) {
        middleButtonScroll(point.y());
        return;
    }
    const QRect area = listGeometry().itemArea();
    if (hotTrack_) {
        // In hot-track mode a pointer above or below the item area scrolls toward it with no
        // button needed.
        if (point.y() < area.top()) {
            scrolling_ = Scrolling::HotTrack;
            startScrolling(-1);
            return;
        }
        if (point.y() >= area.top() + area.height()) {
            scrolling_ = Scrolling::HotTrack;
            startScrolling(+1);
            return;
        }
    } else if (point.y() < area.top() || point.y() >= area.top() + area.height()) {
        return;  // over a strip or a bar: strip scrolling goes on
    }
    if (scrolling_ != Scrolling::None) stopScrolling();
    if (hotTrack_) {
        const int under = ItemAtPos(point.x(), point.y());
        if (under >= 0) SetIndex(under);
    }
}

bool TSList::isSubmenuGesture(int index, QPoint point) const {
    const QRect rect = ItemRect(index);
    const int right = rect.x() + rect.width();
    // True when the point is within 6 pixels of a spot 8 pixels left of the row's right end, and
    // at least one pixel inside the row's top and bottom.
    return std::abs(point.x() - (right - 8)) <= kGestureReach && point.y() >= rect.y() + 1 &&
           point.y() <= rect.y() + rect.height() - 1;
}

void TSList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    if (button == Qt::MiddleButton) {
        if (scrolling_ == Scrolling::Middle) {
            scrolling_ = Scrolling::None;
            stopScrolling();
        }
        return;
    }
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const int under = ItemAtPos(point.x(), point.y());
    const TItemRec* item = Item(under);
    // A release chooses only in hot-track mode or after a double click, when no drag took the
    // press and an item is under the pointer. A right button chooses only an item that has a
    // submenu.
    const bool choose = (hotTrack_ || doubleClicked_) && pressMayChoose_ && item &&
                        (button == Qt::LeftButton || item->hasSubmenu);
    // A right release, or a left release on the arrow spot, asks for the submenu.
    const bool gesture = button == Qt::RightButton || isSubmenuGesture(under, point);
    doubleClicked_ = false;
    pressMayChoose_ = false;
    pressButton_ = Qt::NoButton;
    if (!hotTrack_ && scrolling_ == Scrolling::Strip) stopScrolling();
    // Last: the handler may close the menu this list belongs to.
    if (choose) ItemClick(under, gesture);
}

void TSList::leaveEvent(QEvent* event) {
    if (!hotTrack_ && scrolling_ == Scrolling::Strip) stopScrolling();
    QWidget::leaveEvent(event);
}

// ---- Keys -------------------------------------------------------------------

void TSList::moveIndexBy(int delta) {
    if (Count() == 0) return;
    SetIndex(std::clamp(index_ + delta, 0, Count() - 1));
}

void TSList::keyPressEvent(QKeyEvent* event) {
    const int page = std::max(1, VisibleCount());
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ItemClick(index_, false);
            return;
        case Qt::Key_Right:
            if (const TItemRec* item = Item(index_); item && (item->isSubmenu || item->hasSubmenu))
                ItemClick(index_, true);
            return;
        case Qt::Key_Up:
            moveIndexBy(-1);
            return;
        case Qt::Key_Down:
            moveIndexBy(+1);
            return;
        case Qt::Key_PageUp:
            moveIndexBy(-page);
            return;
        case Qt::Key_PageDown:
            moveIndexBy(+page);
            return;
        case Qt::Key_Home:
            SetIndex(0);
            return;
        case Qt::Key_End:
            SetIndex(Count() - 1);
            return;
        default:
            QWidget::keyPressEvent(event);  // the menu's keyboard search
    }
}

// ---- Choosing and dragging --------------------------------------------------

void TSList::ItemClick(int index, bool gesture) {
    TItemRec* item = Item(index);
    if (!item || item->isSeparator()) return;
    // submenuWanted is set on every click, so a plain click clears it.
    item->submenuWanted = item->hasSubmenu && gesture;
    if (item->OnClick)
        item->OnClick(*this, *item);
    else if (OnClick)
        OnClick(*this, *item);
}

void TSList::RegisterDragDrop() {
    // A second call does nothing. The target is a QObject child of the list and is deleted with
    // it; dragSource_ owns the source.
    if (dragSource_) return;
    dragSource_ = std::make_unique<TSDropFileSource>(this);
    dropTarget_ = new TSDropFileTarget(this);
}

void TSList::dragOut(int index) {
    dragAsked_ = true;  // once per press
    TItemRec* item = Item(index);
    if (!item) return;
    QString path;
    if (item->OnGetFile)
        item->OnGetFile(*this, *item, path);
    else if (OnGetFile)
        OnGetFile(*this, *item, path);
    // No path means no drag for this press, and the press may still choose.
    if (path.isEmpty()) return;
    pressMayChoose_ = false;  // the press no longer counts as a choice
    DragRecord record;
    record.file = path.toStdString();
    record.caption = item->caption.toStdString();
    record.command = item->command.toStdString();
    record.tagNumber = item->tagNumber;
    record.data = item->data;
    // The hot spot keeps the pointer where it grabbed the item: a press at (30, 52) on a row whose
    // top left is (0, 40) gives (30, 12).
    const QPoint hotSpot = pressPoint_ - ItemRect(index).topLeft();
    // Scrolling stops before the drag because start() returns only when the drag ends.
    stopScrolling();
    dragSource_->start({path}, toBytes(encodeDragRecord(record)), itemPicture(index), hotSpot);
}

}  // namespace sv::controls
