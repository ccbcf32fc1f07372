// The looks of the default skin. Buttons come in two styles: flat ones in
// title bars (only the glyph until the mouse is over them) and keys with a
// raised face elsewhere. Hover lights the glyph in the accent colour and
// lifts the face; pressing sinks the face and shifts the glyph down a pixel.
// Text is drawn as outlines of the bundled fonts, so it looks the same
// whatever the machine's font settings.
#include "tools/skingen/looks.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <set>
#include <string>

#include "app/skin/skin_geometry.h"
#include "tools/skingen/glyphs.h"
#include "tools/skingen/palette.h"

namespace sv::skingen {

using skin::SkinState;
using skin::TSkin;
using skin::TSkinCtl;

namespace {

constexpr int kHeaderHeight = 26;  // the frames' title bar, as their pieces cut it

bool isFlatButton(std::string_view action) {
    static const std::set<std::string, std::less<>> flat = {
        "sysmenu", "minimize", "rollup", "maximize", "close", "l1menu", "l2menu"};
    return flat.contains(action);
}

// Parts of the window behind everything else; everything else is drawn
// only into its own pieces.
bool isBackdrop(const TSkinCtl& ctl) {
    static const std::set<std::string, std::less<>> backdrop = {"frame", "brand", "display", "vis",
                                                                "tb"};
    return backdrop.contains(ctl.action);
}

bool isPressed(SkinState state) {
    return state == SkinState::down || state == SkinState::hilitedown;
}

QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The window's outline: its region, or its rectangle without one.
QPainterPath outline(const TSkin& skin, QSize size) {
    QPainterPath path;
    if (skin.region.empty()) {
        path.addRect(0, 0, size.width(), size.height());
        return path;
    }
    path.addPolygon(
        QPolygonF(skin::resolve(skin.region, skin::clientRect(size.width(), size.height()))));
    path.closeSubpath();
    return path;
}

void drawBody(QPainter& p, const TSkin& skin, QSize size) {
    const QPainterPath path = outline(skin, size);
    const QRectF all(0, 0, size.width(), size.height());
    p.fillPath(path, vertical(all, palette::bodyTop, palette::bodyBottom));
    p.save();
    p.setClipPath(path);
    // A light line just inside the top edge catches the light.
    p.setPen(QPen(palette::bodyHighlight, 1));
    p.drawLine(QPointF(6, 1.5), QPointF(size.width() - 6, 1.5));
    p.restore();
    p.setPen(QPen(palette::bodyEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawText(QPainter& p, const QString& text, const QRectF& box, const QFont& font,
              const QColor& color) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    const double ascent = QFontMetricsF(font).ascent(), descent = QFontMetricsF(font).descent();
    const QPointF origin(box.left() - bounds.left(),
                         std::round(box.top() + (box.height() + ascent - descent) / 2));
    p.fillPath(path.translated(origin), color);
}

void drawBrand(QPainter& p, const QRect& area) {
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    drawText(p, "sonvel", area, font, palette::glyphDim);
}

// A rounded well of dark glass, lit along its top and shadowed inside.
void drawGlass(QPainter& p, const QRect& area) {
    const double radius = area.height() > 30 ? 5 : 3;
    const QRectF outer = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    // The bevel: light below the well, dark above it.
    p.setPen(QPen(QColor(255, 255, 255, 24), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.translated(0, 1), radius, radius);
    QPainterPath well;
    well.addRoundedRect(outer, radius, radius);
    p.fillPath(well, palette::glass);
    p.save();
    p.setClipPath(well);
    const int sheen = std::max(2, area.height() / 8);
    const QRectF top(area.left(), area.top(), area.width(), sheen);
    p.fillRect(top, vertical(top, QColor(255, 255, 255, 30), QColor(255, 255, 255, 0)));
    p.restore();
    p.setPen(QPen(palette::glassEdge, 1));
    p.drawRoundedRect(outer, radius, radius);
}

void drawVisWell(QPainter& p, const TSkin& skin, const QRect& area) {
    const std::string background = skin.value("visbk");
    p.fillRect(area,
               background.empty() ? palette::visWell : skin::toQColor(skin::readColor(background)));
}

void drawSeekBar(QPainter& p, const QRect& area, bool filled) {
    const QRectF bar = QRectF(area).adjusted(0.5, 1.5, -0.5, -1.5);
    const double radius = bar.height() / 2;
    QPainterPath path;
    path.addRoundedRect(bar, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bar.translated(0, 1), radius, radius);
    if (filled) {
        QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
        gradient.setColorAt(0, palette::fillHigh);
        gradient.setColorAt(1, palette::fillLow);
        p.fillPath(path, gradient);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.drawLine(QPointF(bar.left() + radius, bar.top() + 1),
                   QPointF(bar.right() - radius, bar.top() + 1));
    } else {
        p.fillPath(path, palette::groove);
    }
    p.setPen(QPen(palette::glassEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bar, radius, radius);
}

QRectF glyphBox(const QRect& area, double share) {
    const int side = std::max(4, int(std::min(area.width(), area.height()) * share));
    const int left = area.left() + (area.width() - side) / 2;
    const int top = area.top() + (area.height() - side) / 2;
    return QRectF(left, top, side, side);
}

QColor glyphColor(std::string_view action, SkinState state) {
    if (isPressed(state)) return palette::accentPressed;
    if (state == SkinState::hilite) return palette::accent;
    return (action == "l1menu" || action == "l2menu") ? palette::glyphDim : palette::glyph;
}

void drawFlatButton(QPainter& p, const TSkinCtl& ctl, const QRect& area, SkinState state) {
    if (state != SkinState::normal) {
        const QRectF face = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool pressed = isPressed(state);
        p.setPen(QPen(pressed ? palette::faceEdge : QColor(255, 255, 255, 30), 1));
        p.setBrush(vertical(face, pressed ? palette::facePressedTop : palette::faceHoverTop,
                            pressed ? palette::facePressedBottom : palette::faceHoverBottom));
        p.drawRoundedRect(face, 3, 3);
    }
    const double share = ctl.action == "sysmenu" ? 0.8 : 0.62;
    QRectF box = glyphBox(area, share);
    if (isPressed(state)) box.translate(0, 1);
    drawGlyph(p, ctl.action, box, glyphColor(ctl.action, state));
}

void drawKey(QPainter& p, const TSkinCtl& ctl, const QRect& area, SkinState state) {
    const bool pressed = isPressed(state);
    const bool hover = state == SkinState::hilite;
    const QRectF face = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = area.height() > 20 ? 4 : 3;
    const QColor top = pressed ? palette::facePressedTop
                       : hover ? palette::faceHoverTop
                               : palette::faceTop;
    const QColor bottom = pressed ? palette::facePressedBottom
                          : hover ? palette::faceHoverBottom
                                  : palette::faceBottom;
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(face, top, bottom));
    p.drawRoundedRect(face, radius, radius);
    if (!pressed) {
        // The lit upper rim of a raised key.
        p.setPen(QPen(QColor(255, 255, 255, hover ? 48 : 34), 1));
        p.drawLine(QPointF(face.left() + radius, face.top() + 1),
                   QPointF(face.right() - radius, face.top() + 1));
    }
    p.setPen(QPen(palette::faceEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face, radius, radius);
    const double share = ctl.action == "play" ? 0.56 : 0.5;
    QRectF box = glyphBox(area, share);
    if (pressed) box.translate(0, 1);
    drawGlyph(p, ctl.action, box, glyphColor(ctl.action, state));
}

// The frame of a secondary window: body, title bar (lit while active) and
// the dark edge around the client area.
// The borders are one flat colour, since their pieces are tiled along them.
void drawFrame(QPainter& p, const TSkin& skin, QSize size, bool active) {
    const QPainterPath path = outline(skin, size);
    p.fillPath(path, palette::bodyBottom);
    p.save();
    p.setClipPath(path);
    const QRectF header(0, 0, size.width(), kHeaderHeight);
    p.fillRect(header.adjusted(1, 1, -1, 0),
               vertical(header, palette::headerTop, palette::headerBottom));
    p.setPen(QPen(palette::bodyHighlight, 1));
    p.drawLine(QPointF(1, 1.5), QPointF(size.width() - 1, 1.5));
    p.setPen(QPen(active ? palette::accent : palette::bodyEdge, 1));
    p.drawLine(QPointF(1, kHeaderHeight - 0.5), QPointF(size.width() - 1, kHeaderHeight - 0.5));
    p.restore();
    p.setPen(QPen(palette::bodyEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.fillRect(QRect(4, kHeaderHeight, size.width() - 8, size.height() - kHeaderHeight - 4),
               palette::clientArea);
    p.setPen(QPen(palette::glassEdge, 1));
    p.drawLine(QPointF(3.5, kHeaderHeight), QPointF(3.5, size.height() - 3.5));
    p.drawLine(QPointF(size.width() - 3.5, kHeaderHeight),
               QPointF(size.width() - 3.5, size.height() - 3.5));
    p.drawLine(QPointF(3.5, size.height() - 3.5), QPointF(size.width() - 3.5, size.height() - 3.5));
}

void drawControl(QPainter& p, const TSkin& skin, const TSkinCtl& ctl, QSize size, SkinState state) {
    const QRect area =
        skin.controlBounds(ctl, skin::clientRect(size.width(), size.height())).toQRect();
    const std::string& action = ctl.action;
    if (action == "frame") return drawBody(p, skin, size);
    if (action == "brand") return drawBrand(p, area);
    if (action == "display") return drawGlass(p, area);
    if (action == "vis") return drawVisWell(p, skin, area);
    if (action == "tb") return drawSeekBar(p, area, isPressed(state));
    if (action == "icon")
        return drawMark(p, glyphBox(area, 0.8),
                        isPressed(state) ? palette::accent : palette::glyphDim);
    if (ctl.kind != skin::SkinCtlKind::button && ctl.kind != skin::SkinCtlKind::statebutton) return;
    if (action == "caption") return;
    if (isFlatButton(action))
        drawFlatButton(p, ctl, area, state);
    else
        drawKey(p, ctl, area, state);
}

}  // namespace

bool isFrameSkin(const TSkin& skin) {
    return skin.controlByAction("caption") != nullptr;
}

QImage renderWindow(const TSkin& skin, QSize size, const TSkinCtl* target, SkinState state) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (isFrameSkin(skin)) {
        const bool active = target &&
                            target->value("location").find("header") != std::string::npos &&
                            isPressed(state);
        drawFrame(p, skin, size, active);
    }
    // Other buttons and marks stay out of the picture: a piece cut from it
    // (an edge tile) must show nothing but the backdrop it repeats.
    for (const TSkinCtl& ctl : skin.controls)
        if (&ctl == target || isBackdrop(ctl))
            drawControl(p, skin, ctl, size, &ctl == target ? state : SkinState::normal);
    return image;
}

}  // namespace sv::skingen
