/*
 * Holds the case-insensitive, wrapping item search that the menu's typed search uses, and the bar
 * that shows the typed text. The bar starts hidden and repaints whenever its text or colours are
 * set. It paints its whole rectangle: a frame, an inner field, the text elided from the left, and
 * a caret.
 */
#include "app/menus/menu_search_line.h"

#include <QPainter>
#include <cmath>

#include "app/controls/s_list.h"

namespace sv::app {

// An out-of-range from starts the search so that the first step lands on the first item (going
// forward) or the last item (going back). Five items, from 3, forward: it tries 4, 0, 1, 2, 3.
// Adding count before the modulo keeps a backward step from 0 at 4 rather than −1.
int findMenuItem(const controls::TSList& list, const QString& text, int from, int direction) {
    const int count = list.Count();
    if (count == 0 || text.isEmpty()) return -1;
    const int step = direction < 0 ? -1 : 1;
    int index = from < 0 || from >= count ? (step > 0 ? count - 1 : 0) : from;
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        const controls::TItemRec* item = list.Item(index);
        if (item && item->caption.contains(text, Qt::CaseInsensitive)) return index;
    }
    return -1;
}

MenuSearchLine::MenuSearchLine(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The menu shows the bar only while search text exists.
    hide();
}

void MenuSearchLine::setText(const QString& text) {
    text_ = text;
    update();
}

void MenuSearchLine::setColours(const QColor& background, const QColor& text, const QColor& frame) {
    background_ = background;
    textColour_ = text;
    frame_ = frame;
    update();
}

// For example, a font height of 15 gives lround(21.0) = 21 pixels.
int MenuSearchLine::barHeight() const {
    return int(std::lround(1.4 * fontMetrics().height()));
}

void MenuSearchLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    painter.setPen(frame_);
    // The frame's sides and bottom continue the list's; the top line parts
    // the search from the items.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The field is inset 4 pixels from the sides and 3 from the top and bottom.
    const QRect field = rect().adjusted(4, 3, -4, -3);
    painter.drawRect(field.adjusted(0, 0, -1, -1));
    const QFontMetrics metrics(font());
    // ElideLeft drops the start of the text, so the most recently typed characters, next to the
    // caret, stay visible.
    const QString shown =
        metrics.elidedText(text_, Qt::ElideLeft, field.width() - 12 - metrics.height());
    painter.setPen(textColour_);
    const QRect textRect = field.adjusted(4, 0, -4, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // A caret after the text says where typing goes.
    const int caret = textRect.left() + metrics.horizontalAdvance(shown) + 1;
    painter.drawLine(caret, field.top() + 3, caret, field.bottom() - 3);
}

}  // namespace sv::app
