// Tooltip text as skinned windows show it: always plain text (a tip that
// looks like markup is shown as written), broken into lines no wider than
// kMaxTipWidth pixels.
#pragma once

#include <QFont>
#include <QString>

namespace sv::controls {

inline constexpr int kMaxTipWidth = 300;
// Longer tips are cut (on a character boundary).
inline constexpr int kMaxTipLength = 256;

// The lines of `text` word-wrapped to `width` pixels; a word wider than the
// width is broken inside.
QStringList wrapTipLines(const QString& text, const QFont& font, int width = kMaxTipWidth);

// What to hand QToolTip: the wrapped lines as escaped rich text, so that
// QToolTip neither interprets markup in the tip nor wraps it differently.
QString tipMarkup(const QString& text, const QFont& font);

}  // namespace sv::controls
