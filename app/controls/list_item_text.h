// How a TSList fits an item's caption into its row: the leading track number
// a numbered list hides, and the cut from the start behind a leading "...".
#pragma once

#include <QFontMetrics>
#include <QString>

namespace sv::controls {

// The caption without its leading track number: digits, then spaces, then
// any of ')', '-' and '.', then spaces are skipped. A caption that does not
// start with a digit, or that is nothing but such a number (a title such as
// "1984"), is returned whole.
QString withoutTrackNumber(const QString& caption);

// `text` as it fits into `width` pixels: whole when it fits, else with
// characters removed from its start behind "..." until it fits; empty when
// `width` <= 0. Surrogate pairs are never split.
QString elideFromStart(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace sv::controls
