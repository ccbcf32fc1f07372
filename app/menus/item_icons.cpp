/*
 * Draws eight 16-pixel menu pictures with QPainter and keeps them in one image list, then picks a
 * picture and an overlay for a playlist line from its flags. Each picture starts from blank() so
 * that unpainted pixels stay transparent, and cdList and cdTrack are built from sheet and disc.
 * The order of the list in itemIcons has to match the indexes that itemIconFor returns, and its
 * eighth picture doubles as the overlay.
 */
#include "app/menus/item_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "engine/engine.h"

namespace sv::app {

namespace {

// Every picture is kSide by kSide pixels, so all items in the list share one size.
constexpr int kSide = 16;
const QColor kAmber(0xE8, 0xA3, 0x3D);
const QColor kAmberDark(0x9C, 0x62, 0x16);
const QColor kGraphite(0x3A, 0x3D, 0x42);
const QColor kSteel(0x8C, 0x93, 0x9C);
const QColor kPaper(0xF2, 0xEE, 0xE6);

QPixmap blank() {
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    return picture;
}

QPixmap folder() {
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kAmberDark);
    p.setBrush(kAmberDark);
    // Coordinates ending in .5 put a one-pixel antialiased pen on pixel centres. The tab is drawn
    // first, and the body from y 5.5 covers its lower part.
    p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(1.5, 5.5, 13, 8), 1.2, 1.2);
    return picture;
}

// A sheet with a folded corner; `lines` draws rows of text on it.
QPixmap sheet(bool lines, const QColor& ink) {
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.moveTo(3.5, 1.5);
    outline.lineTo(9.5, 1.5);
    outline.lineTo(12.5, 4.5);
    outline.lineTo(12.5, 14.5);
    outline.lineTo(3.5, 14.5);
    outline.closeSubpath();
    p.setPen(kGraphite);
    p.setBrush(kPaper);
    p.drawPath(outline);
    // These two lines draw the fold: an edge down from the cut corner, then one across to the
    // right side.
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
    if (lines) {
        // Crisp rows of text: one pixel each, a pixel apart.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(ink, 1));
        // This draws four rows, at y 6, 8, 10 and 12, each running from x 5 to x 10.
        for (int y = 6; y <= 12; y += 2) p.drawLine(5, y, 10, y);
    }
    return picture;
}

QPixmap group() {
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kGraphite);
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(4.5, 1.5, 10, 8), 1, 1);
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(1.5, 5.5, 10, 9), 1, 1);
    return picture;
}

void disc(QPainter& p, const QRectF& box) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kGraphite);
    // The gradient goes from paper at the centre to steel at the rim, with a radius of half the
    // box width.
    QRadialGradient shine(box.center(), box.width() / 2);
    shine.setColorAt(0, kPaper);
    shine.setColorAt(1, kSteel);
    p.setBrush(shine);
    p.drawEllipse(box);
    p.setBrush(kAmber);
    // The amber hub has a radius of width/8 + 1. A 13-wide box gives 2.625, and the 9-wide box of
    // cdList gives 2.125.
    const qreal hole = box.width() / 4;
    p.drawEllipse(box.center(), hole / 2 + 1, hole / 2 + 1);
    p.setBrush(kGraphite);
    p.drawEllipse(box.center(), 1, 1);
}

QPixmap cd() {
    QPixmap picture = blank();
    QPainter p(&picture);
    disc(p, QRectF(1.5, 1.5, 13, 13));
    return picture;
}

QPixmap file() {
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A note: two heads joined by a beam.
    p.setPen(QPen(kGraphite, 1.2));
    p.drawLine(QPointF(6.5, 11.5), QPointF(6.5, 3));
    p.drawLine(QPointF(13, 10), QPointF(13, 1.5));
    p.setPen(QPen(kGraphite, 2.2));
    p.drawLine(QPointF(6.5, 3), QPointF(13, 1.5));
    p.setPen(kAmberDark);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(4.5, 12), 2.5, 2);
    p.drawEllipse(QPointF(11, 10.5), 2.5, 2);
    return picture;
}

QPixmap cdList() {
    // This is the lined sheet in steel ink with a 9-pixel disc over its lower right. The disc
    // reaches 15.5, the edge of the picture.
    QPixmap picture = sheet(true, kSteel);
    QPainter p(&picture);
    disc(p, QRectF(6.5, 6.5, 9, 9));
    return picture;
}

QPixmap cdTrack() {
    QPixmap picture = blank();
    QPainter p(&picture);
    // An 11-pixel disc sits at the lower left, and a single note stem and head are drawn to its
    // right.
    disc(p, QRectF(0.5, 4.5, 11, 11));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGraphite, 1.2));
    p.drawLine(QPointF(13, 10), QPointF(13, 1.5));
    p.setPen(kAmberDark);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(12, 10.5), 2.2, 1.8);
    return picture;
}

// A red slash in the lower right corner, drawn over another picture.
QPixmap missingMark() {
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x10, 0x10), 1));
    p.setBrush(QColor(0xD8, 0x3A, 0x2E));
    // A red circle fills the lower right quarter, and two crossing white strokes are drawn on it.
    p.drawEllipse(QRectF(7.5, 7.5, 8, 8));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.6, 9.6), QPointF(13.4, 13.4));
    p.drawLine(QPointF(13.4, 9.6), QPointF(9.6, 13.4));
    return picture;
}

}  // namespace

const controls::TImageList& itemIcons() {
    // The function-local static is built once by the lambda on its first call and returned by
    // reference after that.
    static const controls::TImageList icons = [] {
        controls::TImageList list;
        list.images = {
            folder(),     sheet(true, kAmberDark), group(), cd(), file(), cdList(), cdTrack(),
            missingMark()};
        // The overlay is the same picture as index 7.
        list.overlay = list.images[7];
        return list;
    }();
    return icons;
}

// The first test that matches decides the picture, so a line flagged as both CD and folder gets 3.
int32_t itemIconFor(int32_t flags) {
    if (flags & flCD) return 3;
    if (flags & flFolder) return 0;
    if (flags & flPlaylist) return 1;
    if (flags & (flGroup | flGroupB | flGroupC)) return 2;
    if (flags & flCDTrack) return 6;
    if (flags & flCDList) return 5;
    return 4;
}

bool itemOverlayFor(int32_t flags, bool markHidden) {
    // A missing line always gets the overlay, and a hidden one only when markHidden is true.
    return (flags & flMissing) || (markHidden && (flags & flHidden));
}

}  // namespace sv::app
