// Texts shown in skinned windows: titles shortened to fit, and the display
// formats a skin gives for times.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <string>
#include <string_view>

namespace sv::skin {

// The text shortened to `width` pixels: characters come off its end until
// the rest followed by "..." fits, then "..." is appended. A text that fits
// stays; a width of 0 or less gives ""; with no character left, "...".
QString fitText(const QString& text, int width, const QFontMetrics& metrics);

// A skin's display format with `value` in place of its first "%s". The
// format is skin data, not a printf format: every other '%' stays as written.
std::string applySkinFormat(std::string_view format, std::string_view value);

}  // namespace sv::skin
