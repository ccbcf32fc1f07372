// Glyphs are designed in a unit square (0..1 both ways) and mapped onto the
// box, so one design serves the normal and the compact buttons. Filled shapes
// use winding fill; line glyphs use a pen of about an eighth of the box.
#include "tools/skingen/glyphs.h"

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>

namespace sv::skingen {

namespace {

// Maps unit-square coordinates onto the box.
class Unit {
  public:
    // Unit keeps the box and maps the unit square onto it linearly. With box (10, 20, 40, 40), the
    // point (0.5, 0.5) lands at (30, 40).
    explicit Unit(const QRectF& box) : box_(box) {}
    QPointF operator()(double x, double y) const {
        return {box_.left() + x * box_.width(), box_.top() + y * box_.height()};
    }
    // Builds the rectangle from two mapped corners. If x1 is less than x0, the rectangle gets a
    // negative width, so mirrored callers must normalize it.
    QRectF rect(double x0, double y0, double x1, double y1) const {
        return QRectF((*this)(x0, y0), (*this)(x1, y1));
    }
    // Takes the width alone, so pen widths and corner radii assume a square box. On a wide box
    // they grow with the width.
    double size() const { return box_.width(); }

  private:
    QRectF box_;
};

QPolygonF polygon(const Unit& u, std::initializer_list<std::pair<double, double>> points) {
    QPolygonF shape;
    for (const auto& [x, y] : points) shape << u(x, y);
    return shape;
}

// fillPath ignores the painter's current pen and brush, so a pen set earlier for strokes never
// outlines the filled shapes.
void fill(QPainter& p, const QPainterPath& path, const QColor& color) {
    p.fillPath(path, color);
}

void fillPolygon(QPainter& p, const QPolygonF& shape, const QColor& color) {
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    fill(p, path, color);
}

// The width is weight times the box width, but never below 1.2 pixels. At weight 0.13, a 12-pixel
// box gets 1.56 and an 8-pixel box gets 1.04, which is raised to 1.2. Round caps let a single
// point draw as a round dot.
QPen linePen(const Unit& u, const QColor& color, double weight = 0.13) {
    QPen pen(color, std::max(1.2, u.size() * weight));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void play(QPainter& p, const Unit& u, const QColor& c) {
    fillPolygon(p, polygon(u, {{0.2, 0.08}, {0.92, 0.5}, {0.2, 0.92}}), c);
}

void stop(QPainter& p, const Unit& u, const QColor& c) {
    QPainterPath path;
    path.addRoundedRect(u.rect(0.16, 0.16, 0.84, 0.84), u.size() * 0.06, u.size() * 0.06);
    fill(p, path, c);
}

// A bar at the edge and a triangle pointing at it: previous / next.
void skip(QPainter& p, const Unit& u, const QColor& c, bool forward) {
    // When forward, this mirrors the design left to right, so "next" is "prev" flipped: 0.1
    // becomes 0.9.
    auto x = [forward](double v) { return forward ? 1.0 - v : v; };
    fill(
        p,
        [&] {
            QPainterPath path;
            // Mirroring swaps the corners' order, and normalized() turns the resulting
            // negative-width rectangle back into one that fills.
            path.addRect(QRectF(u(x(0.1), 0.14), u(x(0.24), 0.86)).normalized());
            return path;
        }(),
        c);
    fillPolygon(p, polygon(u, {{x(0.9), 0.14}, {x(0.9), 0.86}, {x(0.26), 0.5}}), c);
}

// Two triangles: previous / next group.
void skipGroup(QPainter& p, const Unit& u, const QColor& c, bool forward) {
    auto x = [forward](double v) { return forward ? 1.0 - v : v; };
    // The two triangles overlap between 0.48 and 0.54, so they read as one double arrow.
    fillPolygon(p, polygon(u, {{x(0.54), 0.18}, {x(0.54), 0.82}, {x(0.04), 0.5}}), c);
    fillPolygon(p, polygon(u, {{x(0.98), 0.18}, {x(0.98), 0.82}, {x(0.48), 0.5}}), c);
}

void eject(QPainter& p, const Unit& u, const QColor& c) {
    fillPolygon(p, polygon(u, {{0.5, 0.1}, {0.92, 0.58}, {0.08, 0.58}}), c);
    QPainterPath bar;
    bar.addRect(u.rect(0.08, 0.72, 0.92, 0.9));
    fill(p, bar, c);
}

// Lines of a list, each with a bullet.
void list(QPainter& p, const Unit& u, const QColor& c, int lines, double right) {
    p.setPen(linePen(u, c, 0.12));
    for (int i = 0; i < lines; ++i) {
        // Spreads the lines evenly from 0.2 to 0.8. With 3 lines, y is 0.2, 0.5 and 0.8.
        const double y = 0.2 + i * (0.6 / (lines - 1));
        // With the round-capped pen, a point draws as a bullet as wide as the pen.
        p.drawPoint(u(0.1, y));
        p.drawLine(u(0.32, y), u(right, y));
    }
}

void star(QPainter& p, const Unit& u, const QColor& c) {
    QPolygonF shape;
    for (int i = 0; i < 10; ++i) {
        // Ten points start straight up, 36 degrees apart. Even points sit at radius 0.5 and odd
        // ones at 0.21, giving five tips. The centre at y 0.54 balances the shape: the top tip
        // lands at 0.04 and the lower tips at about 0.945.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = (i % 2 == 0) ? 0.5 : 0.21;
        shape << u(0.5 + r * std::cos(angle), 0.54 + r * std::sin(angle));
    }
    fillPolygon(p, shape, c);
}

void gear(QPainter& p, const Unit& u, const QColor& c) {
    QPainterPath path;
    QPolygonF teeth;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Walks 32 steps of 11.25 degrees each, four per tooth: two outer points at 0.48, then two
        // inner ones at 0.34. The half-step offset centres the first tooth on angle 0.
        const double angle = (i - 0.5) * std::numbers::pi * 2 / (kTeeth * 4);
        const double r = (i % 4 < 2) ? 0.48 : 0.34;
        teeth << u(0.5 + r * std::cos(angle), 0.5 + r * std::sin(angle));
    }
    path.addPolygon(teeth);
    path.closeSubpath();
    path.addEllipse(u(0.5, 0.5), u.size() * 0.15, u.size() * 0.15);
    // With odd-even fill, the circle of radius 0.15 inside the teeth becomes a hole.
    path.setFillRule(Qt::OddEvenFill);
    fill(p, path, c);
}

// Two arrows chasing each other round a loop: the play sequence.
void loop(QPainter& p, const Unit& u, const QColor& c) {
    // Strokes two open bends. The top one ends at 0.78 under the arrowhead spanning 0.7 to 0.96.
    // The bottom one ends at 0.22 under the head spanning 0.04 to 0.3.
    p.setPen(linePen(u, c, 0.12));
    p.setBrush(Qt::NoBrush);
    QPainterPath top;
    top.moveTo(u(0.14, 0.56));
    top.lineTo(u(0.14, 0.4));
    top.quadTo(u(0.14, 0.24), u(0.32, 0.24));
    top.lineTo(u(0.78, 0.24));
    p.drawPath(top);
    QPainterPath bottom;
    bottom.moveTo(u(0.86, 0.44));
    bottom.lineTo(u(0.86, 0.6));
    bottom.quadTo(u(0.86, 0.76), u(0.68, 0.76));
    bottom.lineTo(u(0.22, 0.76));
    p.drawPath(bottom);
    p.setPen(Qt::NoPen);
    fillPolygon(p, polygon(u, {{0.7, 0.08}, {0.96, 0.24}, {0.7, 0.4}}), c);
    fillPolygon(p, polygon(u, {{0.3, 0.6}, {0.04, 0.76}, {0.3, 0.92}}), c);
}

// Three sliders at different heights.
void equalizer(QPainter& p, const Unit& u, const QColor& c) {
    const double xs[] = {0.2, 0.5, 0.8};
    const double knobs[] = {0.62, 0.3, 0.52};
    QColor rail = c;
    // Rails take 55% of the glyph colour's own alpha, so a half-transparent colour keeps the same
    // proportion.
    rail.setAlphaF(c.alphaF() * 0.55);
    for (int i = 0; i < 3; ++i) {
        // The pen is set on each pass because the pen is cleared after every rail.
        p.setPen(linePen(u, rail, 0.09));
        p.drawLine(u(xs[i], 0.08), u(xs[i], 0.92));
        QPainterPath knob;
        // Each knob is 0.26 wide and 0.18 tall, centred on its rail at the height given in knobs.
        knob.addRoundedRect(u.rect(xs[i] - 0.13, knobs[i] - 0.09, xs[i] + 0.13, knobs[i] + 0.09),
                            u.size() * 0.04, u.size() * 0.04);
        p.setPen(Qt::NoPen);
        fill(p, knob, c);
    }
}

void editList(QPainter& p, const Unit& u, const QColor& c) {
    p.setPen(linePen(u, c, 0.11));
    // The two upper lines run to 0.62; the third stops at 0.36, leaving the lower right free for
    // the pencil.
    for (double y : {0.2, 0.44, 0.68}) p.drawLine(u(0.06, y), u(y < 0.5 ? 0.62 : 0.36, y));
    p.setPen(Qt::NoPen);
    fillPolygon(p, polygon(u, {{0.84, 0.36}, {0.98, 0.5}, {0.6, 0.88}, {0.44, 0.94}, {0.5, 0.78}}),
                c);
}

void minimize(QPainter& p, const Unit& u, const QColor& c) {
    p.setPen(linePen(u, c, 0.14));
    p.drawLine(u(0.22, 0.74), u(0.78, 0.74));
}

void rollup(QPainter& p, const Unit& u, const QColor& c) {
    p.setPen(linePen(u, c, 0.14));
    p.drawLine(u(0.2, 0.24), u(0.8, 0.24));
    p.drawPolyline(polygon(u, {{0.26, 0.72}, {0.5, 0.48}, {0.74, 0.72}}));
}

void maximize(QPainter& p, const Unit& u, const QColor& c) {
    p.setPen(linePen(u, c, 0.12));
    p.setBrush(Qt::NoBrush);
    p.drawRect(u.rect(0.22, 0.24, 0.78, 0.78));
    // The second line just under the top edge marks a title bar.
    p.drawLine(u(0.22, 0.3), u(0.78, 0.3));
}

void close(QPainter& p, const Unit& u, const QColor& c) {
    p.setPen(linePen(u, c, 0.14));
    p.drawLine(u(0.26, 0.26), u(0.74, 0.74));
    p.drawLine(u(0.74, 0.26), u(0.26, 0.74));
}

void dropDown(QPainter& p, const Unit& u, const QColor& c) {
    fillPolygon(p, polygon(u, {{0.22, 0.36}, {0.78, 0.36}, {0.5, 0.68}}), c);
}

using Painter = std::function<void(QPainter&, const Unit&, const QColor&)>;

// The table is built once, on the first call. std::less<> lets find() take a string_view without
// building a std::string. "l1menu" and "l2menu" share one drawing, and "sysmenu" draws the mark
// across the whole box.
const std::map<std::string, Painter, std::less<>>& glyphs() {
    static const std::map<std::string, Painter, std::less<>> table = {
        {"play", play},
        {"stop", stop},
        {"prev", [](QPainter& p, const Unit& u, const QColor& c) { skip(p, u, c, false); }},
        {"next", [](QPainter& p, const Unit& u, const QColor& c) { skip(p, u, c, true); }},
        {"prevpl", [](QPainter& p, const Unit& u, const QColor& c) { skipGroup(p, u, c, false); }},
        {"nextpl", [](QPainter& p, const Unit& u, const QColor& c) { skipGroup(p, u, c, true); }},
        {"openmenu", eject},
        {"plmenu", [](QPainter& p, const Unit& u, const QColor& c) { list(p, u, c, 3, 0.92); }},
        {"favmenu", star},
        {"toolsmenu", gear},
        {"seqmenu", loop},
        {"eq", equalizer},
        {"editcpl", editList},
        {"minimize", minimize},
        {"rollup", rollup},
        {"maximize", maximize},
        {"close", close},
        {"l1menu", dropDown},
        {"l2menu", dropDown},
        {"sysmenu",
         [](QPainter& p, const Unit& u, const QColor& c) { drawMark(p, u.rect(0, 0, 1, 1), c); }},
    };
    return table;
}

}  // namespace

void drawMark(QPainter& painter, const QRectF& box, const QColor& color) {
    const Unit u(box);
    // Saving and restoring keeps the pen and brush changes from reaching the caller.
    painter.save();
    painter.setPen(linePen(u, color, 0.1));
    painter.setBrush(Qt::NoBrush);
    // The ring is inset 0.08, while half the pen is 0.05 of the width, so the stroke stays inside
    // the box.
    painter.drawEllipse(u.rect(0.08, 0.08, 0.92, 0.92));
    painter.setPen(Qt::NoPen);
    fillPolygon(painter, polygon(u, {{0.4, 0.3}, {0.72, 0.5}, {0.4, 0.7}}), color);
    painter.restore();
}

bool drawGlyph(QPainter& painter, std::string_view action, const QRectF& box, const QColor& color) {
    // An unknown action returns false before the painter is touched.
    const auto found = glyphs().find(action);
    if (found == glyphs().end()) return false;
    // Everything set here is undone by restore(), so the caller's painter is unchanged. Each glyph
    // starts anti-aliased with no pen and no brush, and must set its own pen before stroking.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    found->second(painter, Unit(box), color);
    painter.restore();
    return true;
}

}  // namespace sv::skingen
