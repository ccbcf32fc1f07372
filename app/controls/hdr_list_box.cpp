/*
 * Implements THdrListBox by walking rows from the scroll bar's value, which is the top row's
 * index, and adding their heights down the viewport. Each line's format and height are computed on
 * first use and kept in the line's mutable fields, with fonts kept per format in fonts_;
 * forgetHeights drops the heights when the width, font, spacing, images or tab stops change.
 * updateScrollBar follows every change to the lines or their heights, setting the range so the
 * last page is full and the page step from the current top.
 */
#include "app/controls/hdr_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTextOption>
#include <algorithm>

namespace sv::controls {
namespace {

constexpr int kHeaderLeft = 4;
constexpr int kLineLeft = 10;
constexpr int kRightGap = 4;
constexpr int kIconGap = 4;

// Bold adds 0 or 1 and the enlargement is never negative, so each pair gets its own key:
// enlargement 3 with bold gives 7.
int fontKey(const HdrLineFormat& format) {
    return format.enlarge * 2 + (format.bold ? 1 : 0);
}

}  // namespace

THdrListBox::THdrListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    hdrColor_ = palette().color(QPalette::Highlight);
    hdrText_ = palette().color(QPalette::HighlightedText);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The scroll bar counts lines, so one step scrolls by one line.
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        updateScrollBar();  // the page step follows the heights at the new top
        viewport()->update();
    });
}

void THdrListBox::setLines(const QStringList& lines) {
    lines_.clear();
    lines_.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& text : lines) lines_.emplace_back(text);
    current_ = -1;
    verticalScrollBar()->setValue(0);
    // The range and repaint are done here too, since setValue emits nothing when the bar is
    // already at 0.
    updateScrollBar();
    viewport()->update();
}

void THdrListBox::addLine(const QString& line) {
    lines_.emplace_back(line);
    updateScrollBar();
    viewport()->update();
}

void THdrListBox::clear() {
    setLines({});
}

QString THdrListBox::line(int index) const {
    if (index < 0 || index >= count()) return {};
    return lines_[static_cast<std::size_t>(index)].text;
}

void THdrListBox::setCurrentRow(int row) {
    // -1 clears the current row; an out-of-range row, or the row already current, changes nothing
    // and emits nothing.
    if (row < -1 || row >= count() || row == current_) return;
    current_ = row;
    if (row >= 0) ensureVisible(row);
    viewport()->update();
    emit currentRowChanged(row);
}

const THdrListBox::Line& THdrListBox::parsed(int row) const {
    const Line& line = lines_[static_cast<std::size_t>(row)];
    if (!line.parsed) {
        line.format = parseHdrLineFormat(line.text);
        line.parsed = true;
    }
    return line;
}

const HdrLineFormat& THdrListBox::format(int row) const {
    return parsed(row).format;
}

const QFont& THdrListBox::fontFor(const HdrLineFormat& format) const {
    const int key = fontKey(format);
    auto found = fonts_.find(key);
    // References into the map stay valid as other fonts are added, until the list's font changes
    // and the map is cleared.
    if (found == fonts_.end()) {
        QFont font = this->font();
        font.setBold(format.bold);
        if (format.enlarge > 0) {
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() + format.enlarge);
            else
                font.setPixelSize(font.pixelSize() + format.enlarge * 4 / 3);
        }
        found = fonts_.emplace(key, font).first;
    }
    return found->second;
}

const QPixmap* THdrListBox::iconFor(const HdrLineFormat& format) const {
    // Icon numbers are 1-based, so icon 1 is image 0; icon 0 or a number past the list gives no
    // icon.
    if (!images_ || format.icon <= 0 || !images_->has(format.icon - 1)) return nullptr;
    return &images_->images[static_cast<std::size_t>(format.icon - 1)];
}

int THdrListBox::textLeft(const HdrLineFormat& format) const {
    int left = format.header ? kHeaderLeft : kLineLeft;
    if (const QPixmap* icon = iconFor(format)) left += icon->width() + kIconGap;
    return left;
}

QRect THdrListBox::textRect(const HdrLineFormat& format, int top, int height) const {
    const int gap = format.header ? hdrInterline_ : interline_;
    const int left = textLeft(format);
    return QRect(left, top + gap, std::max(1, viewport()->width() - left - kRightGap),
                 height - 2 * gap);
}

// Expects the line already parsed, as lineHeight ensures. With tab stops, or with no text, the
// text takes one line of the line's font.
int THdrListBox::measure(const Line& line) const {
    const HdrLineFormat& format = line.format;
    const QFontMetrics metrics(fontFor(format));
    const QStringView text = QStringView(line.text).mid(format.textStart);
    int textHeight = metrics.height();
    if (tabStops_.empty() && !text.isEmpty()) {
        // Wrapped at the width the line is drawn in, so no wrapped line is
        // ever cut at the bottom.
        constexpr int kUnbounded = 1 << 20;
        const QRect bounds = textRect(format, 0, kUnbounded);
        textHeight = metrics
                         .boundingRect(QRect(0, 0, bounds.width(), kUnbounded), Qt::TextWordWrap,
                                       text.toString())
                         .height();
    }
    const int gap = format.header ? hdrInterline_ : interline_;
    int height = 2 * gap + textHeight;
    if (const QPixmap* icon = iconFor(format)) height = std::max(height, icon->height());
    return std::max(1, height);
}

int THdrListBox::lineHeight(int row) const {
    if (row < 0 || row >= count()) return 0;
    const Line& line = parsed(row);
    if (line.height < 0) line.height = measure(line);
    return line.height;
}

void THdrListBox::forgetHeights() {
    for (const Line& line : lines_) line.height = -1;
}

void THdrListBox::updateScrollBar() {
    // The last top row is the one from which the remaining lines fill the
    // viewport: found by measuring back from the end, one page at most.
    const int viewHeight = viewport()->height();
    int lastTop = count() - 1;
    // Example: in a 100-pixel viewport with last lines of 40 pixels, the sums reach 40, 80, then
    // 120 at the third from the end, so the last top is the second from the end. When everything
    // fits the clamp gives 0, as for an empty list.
    for (int used = 0; lastTop >= 0; --lastTop) {
        used += lineHeight(lastTop);
        if (used > viewHeight) {
            ++lastTop;
            break;
        }
    }
    lastTop = std::clamp(lastTop, 0, std::max(0, count() - 1));
    QScrollBar* bar = verticalScrollBar();
    // setRange can clamp the value and emit valueChanged, whose handler calls this function again;
    // the blocker stops that.
    const QSignalBlocker blocker(bar);
    bar->setRange(0, lastTop);
    int page = 0;
    // Counts whole lines that fit from the current top: heights 30, 30 and 50 in 100 pixels give
    // 2. A top line taller than the viewport still gives a page of 1.
    for (int row = bar->value(), used = 0; row < count(); ++row, ++page) {
        used += lineHeight(row);
        if (used > viewHeight) break;
    }
    bar->setPageStep(std::max(1, page));
}

void THdrListBox::ensureVisible(int row) {
    if (row < 0 || row >= count()) return;
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value()) {
        bar->setValue(row);
        return;
    }
    // The top that shows `row` whole at the bottom, if the current top does not.
    int used = 0;
    int top = row;
    while (top >= 0 && used + lineHeight(top) <= viewport()->height()) used += lineHeight(top--);
    // When `row` alone is taller than the viewport the loop adds nothing and `row` itself becomes
    // the top.
    top = std::min(row, top + 1);
    // Only scrolls down: a top at or above the current one means the current top already shows
    // `row` whole.
    if (top > bar->value()) bar->setValue(top);
}

int THdrListBox::rowAt(int y) const {
    if (y < 0) return -1;
    // `y` is in viewport coordinates; a point below the last line, or past the viewport's bottom,
    // gives -1.
    for (int row = topRow(), top = 0; row < count(); ++row) {
        top += lineHeight(row);
        if (y < top) return row;
        if (top > viewport()->height()) break;
    }
    return -1;
}

template <typename T>
void THdrListBox::setLook(T& field, T value, bool remeasure) {
    // An unchanged value does nothing. Spacing, images and tab stops change heights and so the
    // scroll range; colours only need a repaint.
    if (field == value) return;
    field = std::move(value);
    if (remeasure) {
        forgetHeights();
        updateScrollBar();
    }
    viewport()->update();
}

void THdrListBox::setInterline(int pixels) {
    setLook(interline_, pixels, true);
}
void THdrListBox::setHdrInterline(int pixels) {
    setLook(hdrInterline_, pixels, true);
}
void THdrListBox::setHdrColor(const QColor& colour) {
    setLook(hdrColor_, colour, false);
}
void THdrListBox::setHdrText(const QColor& colour) {
    setLook(hdrText_, colour, false);
}
void THdrListBox::setFrmColor(const QColor& colour) {
    setLook(frmColor_, colour, false);
}
void THdrListBox::setImages(const TImageList* images) {
    setLook(images_, images, true);
}
void THdrListBox::setTabStops(std::vector<int> stops) {
    setLook(tabStops_, std::move(stops), true);
}

void THdrListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps every line anew; a new height only changes the page.
    if (viewport()->width() != measuredWidth_) {
        measuredWidth_ = viewport()->width();
        forgetHeights();
    }
    updateScrollBar();
}

void THdrListBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Fonts derive from the widget's font, so they and every height built from them are stale.
        fonts_.clear();
        forgetHeights();
        updateScrollBar();
    }
    QAbstractScrollArea::changeEvent(event);
}

void THdrListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int viewHeight = viewport()->height();
    const QColor base = palette().color(QPalette::Base);
    int top = 0;
    for (int row = topRow(); row < count() && top < viewHeight; ++row) {
        const QRect rect(0, top, viewport()->width(), lineHeight(row));
        if (rect.intersects(dirty)) paintLine(painter, row, rect);
        top += rect.height();
    }
    // The viewport paints opaquely, so the space below the last line is filled here.
    if (top < viewHeight)
        painter.fillRect(QRect(0, top, viewport()->width(), viewHeight - top), base);
}

void THdrListBox::paintLine(QPainter& painter, int row, const QRect& rect) const {
    const Line& line = parsed(row);
    const HdrLineFormat& format = line.format;
    painter.fillRect(rect, format.header ? hdrColor_ : palette().color(QPalette::Base));
    if (const QPixmap* icon = iconFor(format)) {
        const int left = format.header ? kHeaderLeft : kLineLeft;
        painter.drawPixmap(left, rect.y() + (rect.height() - icon->height()) / 2, *icon);
    }
    painter.setFont(fontFor(format));
    painter.setPen(format.header ? hdrText_ : palette().color(QPalette::Text));
    const QString text = line.text.mid(format.textStart);
    const QRect area = textRect(format, rect.y(), rect.height());
    if (tabStops_.empty()) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    } else {
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::NoWrap);
        QList<qreal> stops;
        for (const int stop : tabStops_) stops.append(stop);
        option.setTabArray(stops);
        painter.drawText(QRectF(area), text, option);
    }
    if (row == current_) {
        painter.setPen(frmColor_);
        painter.setBrush(Qt::NoBrush);
        // Drawn one pixel in on the right and bottom so the frame lies within the row; the focus
        // rectangle sits inside it.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect.adjusted(1, 1, -1, -1);
            focus.backgroundColor = palette().color(QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void THdrListBox::mousePressEvent(QMouseEvent* event) {
    // Focus is taken even below the last line, where rowAt gives -1 and the current row stays.
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0) setCurrentRow(row);
}

void THdrListBox::keyPressEvent(QKeyEvent* event) {
    if (count() == 0) return QAbstractScrollArea::keyPressEvent(event);
    const int page = verticalScrollBar()->pageStep();
    // With no current row, Down gives 0 and Up gives -2, clamped to 0; page keys move by the page
    // step.
    int row = current_;
    switch (event->key()) {
        case Qt::Key_Up:
            row = current_ - 1;
            break;
        case Qt::Key_Down:
            row = current_ + 1;
            break;
        case Qt::Key_PageUp:
            row = current_ - page;
            break;
        case Qt::Key_PageDown:
            row = current_ + page;
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = count() - 1;
            break;
        default:
            return QAbstractScrollArea::keyPressEvent(event);
    }
    // setCurrentRow scrolls the row into view and emits nothing when the clamp leaves it
    // unchanged, as Up on row 0 does.
    setCurrentRow(std::clamp(row, 0, count() - 1));
}

}  // namespace sv::controls
