// The program's message boxes (never the platform's). The text passes
// through localize first, so it may be a "Key###Default" text; a message
// with names put in is made with localizeFormat by the caller, so that the
// template is translated before the names go in.
#pragma once

#include <QString>

#include "app/dialogs/msg_dlg.h"

namespace sv::dialogs {

// Shows a modal box and returns the modal result of the button used (the
// cancel button's for Escape; 2 when the window closed otherwise).
int showMessageBox(const QString& text, int kind, unsigned buttons);

// Shows a non-modal notice with an OK button and returns at once. Only one
// notice exists at a time: a new one first closes the old one.
void showNotice(const QString& text, int kind);

// The notice on screen, or null.
TMsgDlg* currentNotice();

}  // namespace sv::dialogs
