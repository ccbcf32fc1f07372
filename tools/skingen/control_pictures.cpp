// Each picture is painted anti-aliased on a transparent canvas, then
// flattened: nearly clear pixels become the magenta key, the rest are
// blended over the client colour of the dialogs they sit on.
#include "tools/skingen/control_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "tools/skingen/palette.h"

namespace sv::skingen {

namespace {

const QColor kMagenta(255, 0, 255);

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Below a quarter coverage a pixel is left to the background.
QImage flatten(const QImage& painted) {
    // Non-premultiplied ARGB32 makes pixel() give straight colour channels, so the blend below
    // weighs each channel by alpha once; read from the premultiplied canvas, the colour would be
    // scaled by alpha twice.
    const QImage source = painted.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB32);
    const QColor matte = palette::clientArea;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QColor c = QColor::fromRgba(source.pixel(x, y));
            // Alpha runs 0 to 255, so below 64 means under a quarter covered: alpha 63 becomes the
            // key colour, alpha 64 is blended.
            if (c.alpha() < 64) {
                out.setPixelColor(x, y, kMagenta);
                continue;
            }
            // Each channel is colour·a + matte·(1−a), rounded: alpha 128 gives a ≈ 0.502, so red
            // 200 over a matte red of 40 gives round(100.4 + 19.9) = 120.
            const double a = c.alphaF();
            out.setPixelColor(x, y,
                              QColor(int(std::lround(c.red() * a + matte.red() * (1 - a))),
                                     int(std::lround(c.green() * a + matte.green() * (1 - a))),
                                     int(std::lround(c.blue() * a + matte.blue() * (1 - a)))));
        }
    return out;
}

QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// A raised graphite face: hot faces are lighter with an accent rim, pressed
// ones sink into a darker gradient.
void drawFace(QPainter& p, const QRectF& box, double radius, bool pressed, bool hot) {
    // The half-pixel inset centres the 1-pixel outline on pixel centres, so the stroke stays
    // inside the box and is not smeared over two pixels.
    const QRectF face = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QColor top = hot ? palette::faceHoverTop : palette::faceTop;
    QColor bottom = hot ? palette::faceHoverBottom : palette::faceBottom;
    // Pressed colours replace the hover ones, but the rim below still follows hot, so a pressed
    // hot face keeps its accent edge.
    if (pressed) {
        top = palette::facePressedTop;
        bottom = palette::facePressedBottom;
    }
    p.setPen(QPen(hot ? palette::accent : palette::faceEdge, 1));
    p.setBrush(vertical(face, top, bottom));
    p.drawRoundedRect(face, radius, radius);
    // The highlight runs one pixel below the top edge and stops `radius` short of each side, so it
    // does not cross the rounded corners.
    if (!pressed) {
        p.setPen(QPen(palette::bodyHighlight, 1));
        p.drawLine(QPointF(face.left() + radius, face.top() + 1),
                   QPointF(face.right() - radius, face.top() + 1));
    }
}

// A dark glass well, as the display of the main window.
void drawWell(QPainter& p, const QRectF& box, double radius) {
    const QRectF well = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.setBrush(Qt::NoBrush);
    // This faint outline, one pixel lower, is drawn first; the well then covers all of it but its
    // bottom row, which shows as a light lip below the well.
    p.drawRoundedRect(well.translated(0, 1), radius, radius);
    p.setPen(QPen(palette::glassEdge, 1));
    p.setBrush(palette::glass);
    p.drawRoundedRect(well, radius, radius);
}

// ---- controls ---------------------------------------------------------------

constexpr int kButtonHeight = 24;

QImage button() {
    QImage image = canvas(160, kButtonHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Four 40-pixel frames side by side, bit 0 meaning pressed and bit 1 hot: frame 0 plain at x
    // 0, 1 pressed at 40, 2 hot at 80, 3 hot and pressed at 120.
    for (int frame = 0; frame < 4; ++frame) {
        const bool pressed = frame & 1, hot = frame & 2;
        drawFace(p, QRectF(40 * frame, 0, 40, kButtonHeight), 4, pressed, hot);
    }
    return image;
}

constexpr int kCheckSide = 14;

QImage check() {
    QImage image = canvas(4 * kCheckSide, kCheckSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Here bit 0 means checked and bit 1 pressed; a pressed box is a sunken face, otherwise a well
    // one pixel shorter so the well's lip fits inside the 14 rows.
    for (int frame = 0; frame < 4; ++frame) {
        const bool checked = frame & 1, pressed = frame & 2;
        const QRectF box(frame * kCheckSide, 0, kCheckSide, kCheckSide);
        if (pressed)
            drawFace(p, box, 3, true, false);
        else
            drawWell(p, box.adjusted(0, 0, 0, -1), 3);
        if (!checked) continue;
        QPainterPath tick;
        // The tick's three points are offsets within the 14-pixel box, a short stroke down and a
        // longer one up to the right.
        tick.moveTo(box.left() + 3.5, box.top() + 7);
        tick.lineTo(box.left() + 6, box.top() + 9.5);
        tick.lineTo(box.left() + 10.5, box.top() + 3.5);
        p.setPen(QPen(pressed ? palette::accentPressed : palette::accent, 2, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return image;
}

QImage knob() {
    constexpr int side = 40;
    QImage image = canvas(side, side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A 2.5-pixel inset leaves room for the shadow: the body ends at 37.5 and the shadow, 1.5
    // lower, at 39, inside the 40-pixel canvas.
    const QRectF body(2.5, 2.5, side - 5, side - 5);
    // A soft drop shadow, the body, then a lit cap on it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(body.translated(0, 1.5));
    p.setPen(QPen(palette::faceEdge, 1));
    p.setBrush(vertical(body, palette::faceHoverTop, palette::bodyBottom));
    p.drawEllipse(body);
    const QRectF cap = body.adjusted(5, 5, -5, -5);
    // The shine's centre sits 3 left and 4 up from the cap's centre, so the cap looks lit from the
    // upper left; the cap is 25 wide, so the radius is 20.
    QRadialGradient shine(cap.center() - QPointF(3, 4), cap.width() * 0.8);
    shine.setColorAt(0, palette::faceHoverTop.lighter(115));
    shine.setColorAt(1, palette::faceBottom);
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.setBrush(shine);
    p.drawEllipse(cap);
    return image;
}

// The track: a narrow groove along the length, `length` x 6 (or turned).
QImage sliderTrack(bool horizontalTrack) {
    constexpr int length = 100, thickness = 6;
    QImage image = horizontalTrack ? canvas(length, thickness) : canvas(thickness, length);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the horizontal groove gives up its last row, so the well's lip falls inside its 6 rows.
    drawWell(p, QRectF(0, 0, image.width(), image.height() - (horizontalTrack ? 1 : 0)), 2.5);
    return image;
}

// The thumb: a small raised face with an accent grip line across it.
QImage sliderThumb(bool horizontalThumb) {
    const QSize size = horizontalThumb ? QSize(11, 14) : QSize(14, 11);
    QImage image = canvas(size.width(), size.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size.width(), size.height());
    drawFace(p, box, 3, false, false);
    p.setPen(QPen(palette::accent, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    // The grip line runs across the thumb's long side, inset 3.5 pixels from each end: a vertical
    // line on the 11 × 14 thumb, a horizontal one on the 14 × 11.
    if (horizontalThumb)
        p.drawLine(QPointF(c.x(), box.top() + 3.5), QPointF(c.x(), box.bottom() - 3.5));
    else
        p.drawLine(QPointF(box.left() + 3.5, c.y()), QPointF(box.right() - 3.5, c.y()));
    return image;
}

// ---- message pictures ------------------------------------------------------

void drawSymbol(QPainter& p, const QString& symbol, const QRectF& box, int pixelSize,
                const QColor& color) {
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(pixelSize);
    QPainterPath path;
    // The text is laid out at the origin and then moved so the centre of its outline meets the
    // box's centre, which centres the glyph itself rather than its font metrics.
    path.addText(0, 0, font, symbol);
    const QRectF bounds = path.boundingRect();
    p.fillPath(path.translated(box.center() - bounds.center()), color);
}

QImage disc(const QColor& light, const QColor& dark, const QString& symbol, const QColor& ink) {
    QImage image = canvas(40, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The 33-pixel body starts at 3.5, so with the shadow 1.5 lower everything ends by 38, inside
    // the 40-pixel canvas.
    const QRectF body(3.5, 3.5, 33, 33);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(body.translated(0, 1.5));
    p.setPen(QPen(dark.darker(160), 1));
    p.setBrush(vertical(body, light, dark));
    p.drawEllipse(body);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    // QPainter takes angles in sixteenths of a degree: this arc starts at 30° and spans 120° over
    // the top of the disc, a highlight inside its rim.
    p.drawArc(body.adjusted(2, 2, -2, -2), 30 * 16, 120 * 16);
    drawSymbol(p, symbol, body, 22, ink);
    return image;
}

QImage exclamation() {
    QImage image = canvas(40, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(20, 3.5);
    triangle.lineTo(37, 35.5);
    triangle.lineTo(3, 35.5);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(triangle.translated(0, 1.5));
    p.setPen(
        QPen(palette::accentPressed.darker(170), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(vertical(triangle.boundingRect(), palette::fillHigh, palette::accentPressed));
    p.drawPath(triangle);
    // The symbol box starts 12 pixels down, so the "!" is centred in the lower, wider part of the
    // triangle instead of its narrow tip.
    drawSymbol(p, "!", QRectF(3, 12, 34, 22), 20, palette::clientArea);
    return image;
}

}  // namespace

std::vector<NamedPicture> makeControlPictures() {
    std::vector<NamedPicture> pictures = {
        {"controls/button.bmp", button()},
        {"controls/check.bmp", check()},
        {"controls/knob.bmp", knob()},
        {"controls/slider_bk.bmp", sliderTrack(false)},
        {"controls/slider_th.bmp", sliderThumb(false)},
        {"controls/slider_bkh.bmp", sliderTrack(true)},
        {"controls/slider_thh.bmp", sliderThumb(true)},
        {"misc/exclam.bmp", exclamation()},
        {"misc/error.bmp", disc(QColor(0xe5, 0x5b, 0x4f), QColor(0xa8, 0x2c, 0x24), "\u00d7",
                                QColor(0xff, 0xf4, 0xee))},
        {"misc/info.bmp", disc(palette::visLow, QColor(0x1f, 0x6f, 0x80), "i", palette::glass)},
        {"misc/confirm.bmp", disc(palette::fillHigh, palette::accentPressed, "?", palette::glass)},
    };
    // Flattening comes after all the painting, so every returned picture is opaque RGB32 with the
    // magenta key where it was nearly clear.
    for (NamedPicture& picture : pictures) picture.image = flatten(picture.image);
    return pictures;
}

}  // namespace sv::skingen
