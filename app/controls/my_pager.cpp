/*
 * Draws TMyPager's tabs and keeps active_ (the chosen entry) and hot_ (the tab under the pointer),
 * both -1 for none. Tab rectangles are worked out again from the current font's caption widths on
 * each call, so painting and hit testing share one geometry. Choosing a tab by click, wheel or
 * setEntries goes through setActiveIndex, which shows the page and then calls OnChange. Pages are
 * looked up by object name among the children of the widget's window.
 */
#include "app/controls/my_pager.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>

#include "app/controls/parent_background.h"

namespace sv::controls {

namespace {

constexpr int kTopMargin = 4;
constexpr int kTabGap = 2;
constexpr int kTabPadding = 10;  // above and below a caption

const QColor kStrip(0x1B, 0x1E, 0x23);
const QColor kActiveTab(0x2B, 0x30, 0x38);
const QColor kAccent(0xFF, 0xA6, 0x2B);
const QColor kActiveText(0xE3, 0xEB, 0xF1);
const QColor kHotText(0xC4, 0xCE, 0xD6);
const QColor kText(0x8C, 0x9A, 0xA6);

}  // namespace

TMyPager::TMyPager(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    resize(18, 200);
}

void TMyPager::setEntries(const QStringList& entries) {
    // A copy is taken because entries_ is overwritten before the page names are compared.
    const QStringList before = entries_;
    entries_ = entries;
    update();
    bool samePages = before.size() == entries.size();
    for (int i = 0; samePages && i < count(); ++i)
        samePages =
            before[i].section(QLatin1Char('|'), 1) == entries[i].section(QLatin1Char('|'), 1);
    if (samePages && active_ >= 0) return;
    // Resetting to -1 first keeps setActiveIndex(0) from being skipped as the already chosen
    // index, so page 0 is shown and OnChange fires.
    active_ = -1;
    hot_ = -1;
    if (!entries_.isEmpty()) setActiveIndex(0);
}

QString TMyPager::caption(int index) const {
    if (index < 0 || index >= count()) return {};
    // Section 0 of an entry with no bar is the whole entry; pageName then returns an empty name
    // and the tab shows no page.
    return entries_[index].section(QLatin1Char('|'), 0, 0);
}

QString TMyPager::pageName(int index) const {
    if (index < 0 || index >= count()) return {};
    const QString& entry = entries_[index];
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : entry.mid(bar + 1);
}

void TMyPager::setActiveIndex(int index) {
    if (index < 0 || index >= count() || index == active_) return;
    active_ = index;
    showActivePage();
    update();
    if (OnChange) OnChange(*this, index);
}

void TMyPager::showActivePage() {
    QWidget* form = window();
    // Hide first, so that two entries naming one page leave it shown.
    for (int i = 0; i < count(); ++i) {
        if (i == active_ || pageName(i).isEmpty()) continue;
        if (auto* page = form->findChild<QWidget*>(pageName(i))) page->hide();
    }
    // (An empty name would find any child.)
    const QString active = pageName(active_);
    if (active.isEmpty()) return;
    if (auto* page = form->findChild<QWidget*>(active)) page->show();
}

QRect TMyPager::tabRect(int index) const {
    if (index < 0 || index >= count()) return {};
    const QFontMetrics metrics(font());
    int top = kTopMargin;
    // Tabs stack downwards with the caption width as height: widths 30 and 40 give tab 0 at top 4,
    // height 50, and tab 1 at 4 + 50 + 2 = 56, height 60.
    for (int i = 0; i < index; ++i)
        top += metrics.horizontalAdvance(caption(i)) + 2 * kTabPadding + kTabGap;
    return QRect(0, top, width(), metrics.horizontalAdvance(caption(index)) + 2 * kTabPadding);
}

int TMyPager::tabAt(QPoint point) const {
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(point)) return i;
    return -1;
}

void TMyPager::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!paintParentBackground(*this, painter)) painter.fillRect(rect(), kStrip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        if (i == active_) {
            QPainterPath shape;
            // The active tab gets a rounded fill inset one pixel on the left and a 2-pixel accent
            // bar, 3 pixels short of either end.
            shape.addRoundedRect(QRectF(tab).adjusted(1, 0, 0, 0), 3, 3);
            painter.fillPath(shape, kActiveTab);
            painter.fillRect(QRect(tab.left() + 1, tab.top() + 3, 2, tab.height() - 6), kAccent);
        }
        painter.save();
        // Captions read upwards, centred on the tab.
        painter.translate(tab.center().x() + 1, tab.bottom() - kTabPadding + 1);
        painter.rotate(-90);
        painter.setPen(i == active_ ? kActiveText : i == hot_ ? kHotText : kText);
        const QFontMetrics metrics(font());
        // A baseline at half of ascent minus descent centres the rotated text across the tab.
        painter.drawText(QPoint(0, (metrics.ascent() - metrics.descent()) / 2), caption(i));
        painter.restore();
    }
}

void TMyPager::mousePressEvent(QMouseEvent* event) {
    // A press outside every tab gives -1, which setActiveIndex ignores.
    if (event->button() == Qt::LeftButton) setActiveIndex(tabAt(event->position().toPoint()));
}

void TMyPager::mouseMoveEvent(QMouseEvent* event) {
    const int hot = tabAt(event->position().toPoint());
    if (hot == hot_) return;
    hot_ = hot;
    update();
}

void TMyPager::leaveEvent(QEvent* /*event*/) {
    hot_ = -1;
    update();
}

void TMyPager::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units; turning the wheel away from the user moves to an earlier tab.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) setActiveIndex(std::clamp(active_ - steps, 0, count() - 1));
}

void TMyPager::changeEvent(QEvent* event) {
    // A new font changes every tab's size, hence the repaint.
    if (event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

}  // namespace sv::controls
