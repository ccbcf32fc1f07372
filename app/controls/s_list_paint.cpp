// TSList's painting: every row, the frame, the strips and the bars go into
// one off-screen picture, which a menu may blend with its background effect
// (OnComposePicture) before it is copied to the screen in one piece.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>

#include "app/controls/list_item_text.h"
#include "app/controls/s_list.h"

namespace sv::controls {
namespace {

// Closes the polygon into a path and fills it, leaving the painter's pen and brush unused.
void fillTriangle(QPainter& painter, const QPolygonF& triangle, const QColor& colour) {
    QPainterPath path;
    path.addPolygon(triangle);
    path.closeSubpath();
    painter.fillPath(path, colour);
}

}  // namespace

void TSList::paintEvent(QPaintEvent*) {
    // While an update is open, the last finished picture is shown unchanged; it is repainted only
    // if none exists yet.
    if (updateCount_ == 0 || picture_.isNull()) repaintPicture();
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void TSList::repaintPicture() {
    const qreal ratio = devicePixelRatioF();
    // The buffer is recreated only when the widget size or pixel ratio changes; otherwise the old
    // one is refilled with the background.
    if (picture_.size() != size() * ratio) {
        picture_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
    }
    picture_.fill(color_);
    QPainter painter(&picture_);
    painter.setFont(font());
    const SListGeometry g = listGeometry();
    // Only rows from TopItem through the last visible one are painted. With 3 items, TopItem 0 and
    // room for 10, last is 3.
    const int last = std::min(Count(), topItem_ + g.visibleCount());
    for (int i = topItem_; i < last; ++i) paintItem(painter, i, g.itemRect(i, topItem_));

    painter.setPen(frameColor_);
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn after the rows, and the strips and bars after the frame, so each covers
    // what lies beneath it.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!g.allFit()) {
        // A strip looks pressed only while strip scrolling runs: a negative step lights the top
        // strip and a positive step the bottom one.
        const bool pressed = scrolling_ == Scrolling::Strip && scrollTimer_.isActive();
        paintStrip(painter, g.topStrip(), true, pressed && scrollStep_ < 0);
        paintStrip(painter, g.bottomStrip(), false, pressed && scrollStep_ > 0);
    }
    if (captionHeight_ > 0) paintBar(painter, QRect(1, 1, width() - 2, captionHeight_), caption_);
    if (statusHeight_ > 0)
        paintBar(painter, QRect(1, height() - 1 - statusHeight_, width() - 2, statusHeight_),
                 status_);
    painter.end();
    // The painter has ended before OnComposePicture runs, so the handler can change the image
    // directly.
    if (OnComposePicture) OnComposePicture(picture_);
}

void TSList::paintItem(QPainter& painter, int index, const QRect& rect) {
    const TItemRec& item = *Item(index);
    const bool isIndex = index == index_;
    const bool isCur = index == cur_;
    // The highlighted item takes the selected text colour even when it is also the current one.
    const QColor textColour = isIndex ? selTextColor_ : isCur ? CurColor() : fontColor_;
    const int left = rect.x();
    const int top = rect.y();
    const int right = rect.x() + rect.width();  // one past the last column
    const int mid = top + rect.height() / 2;

    painter.save();
    painter.fillRect(rect, color_);
    if (item.isSeparator()) {
        painter.setPen(frameColor_);
        painter.drawLine(left, mid, right - 1, mid);
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isIndex) {
        painter.setPen(SelFrameColor());
        painter.setBrush(selColor_);
        // Half-pixel offsets put the antialiased outline on pixel centres, and the box leaves a
        // 2-pixel gap at each side of the row.
        painter.drawRoundedRect(QRectF(left + 2.5, top + 0.5, rect.width() - 5, rect.height() - 1),
                                2, 2);
    }

    const bool hasIcon = Images && item.imageIndex != -1;
    const int imageWidth = hasIcon ? Images->size().width() : 0;
    const int reserved = item.indent != 0 ? item.indent : imageWidth;
    // Text starts 16 pixels in with checks, or 8 without. When an icon is shown, it also skips the
    // icon column plus 4 pixels; a nonzero indent replaces the image width as that column.
    const int x0 = left + (Checks ? 16 : 8) + (hasIcon ? reserved + 4 : 0);
    // r is the room the text leaves free at the right: 10 for the submenu mark, plus the right
    // column and a 12-pixel gap. A submenu item with rightColumnWidth 40 and right text gets r =
    // 62.
    int r = (item.isSubmenu || item.hasSubmenu) ? 10 : 0;
    if (rightColumnWidth > 0 && !item.rightText.isEmpty()) r += rightColumnWidth + 12;

    QFont font = painter.font();
    font.setUnderline(isCur);
    painter.setFont(font);
    painter.setPen(textColour);
    const QFontMetrics metrics(font);
    const QString caption = hideNumbers ? withoutTrackNumber(item.caption) : item.caption;
    const int textWidth = right - x0 - r - 8;
    // A caption that is too long loses its start rather than its end.
    const QString shown = elideFromStart(caption, metrics, textWidth);
    const int textHeight = rect.height() - 2;
    if (!shown.isEmpty())
        painter.drawText(QRect(x0, top + 2, textWidth, textHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    if (rightColumnWidth > 0 && !item.rightText.isEmpty()) {
        // The right text starts 4 pixels into its reserved column. With an icon, it shifts by the
        // difference between the indent and the image width.
        const int x = right - r + 4 + (hasIcon ? item.indent - imageWidth : 0);
        painter.drawText(QRect(x, top + 2, right - x, textHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.rightText);
    }

    if (isCur) {
        fillTriangle(painter,
                     QPolygonF({QPointF(left + 5, mid - 5), QPointF(left + 5, mid + 5),
                                QPointF(left + 10, mid)}),
                     textColour);
    } else if (Checks && item.checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(textColour);
        painter.drawEllipse(QRectF(left + 5, mid - 3, 6, 6));
    }

    if (hasIcon) {
        const QSize size = Images->size();
        // The icon ends 4 pixels before the text. At left 0 without checks, with 16-pixel images
        // and no indent, x0 is 28 and the icon lands at 8.
        const int x = x0 - std::min(size.width(), reserved) - 4;
        Images->draw(painter, QPoint(x, top + (rect.height() - size.height()) / 2), item.imageIndex,
                     item.overlay);
    }

    // A submenu item always shows its arrow. An item with an attached submenu shows the arrow only
    // while highlighted, inside the box drawn below.
    if (item.isSubmenu || (item.hasSubmenu && isIndex)) {
        fillTriangle(painter,
                     QPolygonF({QPointF(right - 11, mid - 3), QPointF(right - 11, mid + 3),
                                QPointF(right - 8, mid)}),
                     textColour);
    }
    if (item.hasSubmenu) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(SelFrameColor());
        painter.setBrush(Qt::NoBrush);
        // The box is drawn without antialiasing. The -1s keep its outline within 10 pixels of
        // width and within the row's 2-pixel top and bottom gaps.
        painter.drawRect(QRect(right - 14, top + 2, 10 - 1, rect.height() - 4 - 1));
    }
    painter.restore();
}

void TSList::paintStrip(QPainter& painter, const QRect& rect, bool up, bool pressed) {
    painter.save();
    // Strips are frame-coloured at rest and selection-coloured while pressed. Their triangle is 8
    // pixels wide and 4 tall, centred in the strip.
    painter.fillRect(rect, pressed ? selColor_ : frameColor_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal cx = rect.x() + rect.width() / 2.0;
    const qreal top = rect.y() + (rect.height() - 4) / 2.0;
    const QPolygonF triangle =
        up ? QPolygonF({QPointF(cx - 4, top + 4), QPointF(cx + 4, top + 4), QPointF(cx, top)})
           : QPolygonF({QPointF(cx - 4, top), QPointF(cx + 4, top), QPointF(cx, top + 4)});
    fillTriangle(painter, triangle, pressed ? selTextColor_ : fontColor_);
    painter.restore();
}

void TSList::paintBar(QPainter& painter, const QRect& rect, const QString& text) {
    painter.save();
    // Bars use fixed black and white rather than the list's colours, and cut their text at the
    // right end.
    painter.fillRect(rect, Qt::black);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    const QRect textRect = rect.adjusted(4, 0, -4, 0);
    const QString shown = QFontMetrics(bold).elidedText(text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

QPixmap TSList::itemPicture(int index) {
    const QRect rect = ItemRect(index);
    // An empty item rectangle gives a null pixmap.
    if (rect.isEmpty()) return {};
    QPixmap picture(rect.size());
    picture.fill(color_);
    QPainter painter(&picture);
    painter.setFont(font());
    // Shifting by the row's top-left lets paintItem use its list coordinates while drawing at the
    // pixmap's origin.
    painter.translate(-rect.topLeft());
    paintItem(painter, index, rect);
    return picture;
}

}  // namespace sv::controls
