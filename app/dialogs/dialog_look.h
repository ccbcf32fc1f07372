// What the skinned dialogs share: the dialog font (DejaVu Sans, 11 pixels),
// light text on the dialog frame's dark face, entry fields in the default
// skin's graphite with the amber accent, and the prompt label every dialog
// lays out the same way.
#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace sv::dialogs {

QFont dialogFont();

// Gives a dialog window its font, its text colour and the look of its entry
// fields (edits, drop-down lists, memos), which its children inherit.
void applyDialogLook(QWidget& dialog);

// Where a dialog's text starts and how wide it may grow.
inline constexpr int kLabelLeft = 52;
inline constexpr int kLabelWidth = 260;

// A transparent plain-text label at (kLabelLeft, top), word-wrapped within
// kLabelWidth and sized to its text: as wide as its widest line, as high as
// its lines (one line for an empty text).
QLabel* makeWrappedLabel(QWidget& parent, const QString& text, int top);

}  // namespace sv::dialogs
