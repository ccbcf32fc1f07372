// The kinds of message: the picture a box shows and the event sound it
// plays. Kinds 0 warning, 1 error, 2 information, 3 confirmation; 4 and
// anything else has neither.
#pragma once

#include <QPixmap>
#include <string>

namespace sv::dialogs {

inline constexpr int kMessageWarning = 0;
inline constexpr int kMessageError = 1;
inline constexpr int kMessageInformation = 2;
inline constexpr int kMessageConfirmation = 3;
inline constexpr int kMessagePlain = 4;

// The kind's 40 x 40 picture from the resource archive; null for none or
// when the archive lacks it.
QPixmap messagePicture(int kind);
// The kind's event sound ("dialog-warning", ...); empty for none.
std::string messageSound(int kind);

}  // namespace sv::dialogs
