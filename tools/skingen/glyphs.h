// The vector glyphs of the default skin's buttons, one per action, drawn
// anti-aliased into a square box so that they stay crisp at any button size.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <string_view>

namespace sv::skingen {

// Draws the glyph of `action` (play, stop, close, eq, ...) filling `box`.
// False when the action has no glyph.
bool drawGlyph(QPainter& painter, std::string_view action, const QRectF& box, const QColor& color);

// The program's mark: a ring around a play triangle.
void drawMark(QPainter& painter, const QRectF& box, const QColor& color);

}  // namespace sv::skingen
