// The program's message boxes (never the platform's). The text passes
// through localize first, so it may be a "Key###Default" text. A message
// with names put in takes the template and the names apart: the template is
// translated, then filled in, and the result shown as it is, so a name
// holding "###" or '%' neither cuts the message nor adds a key to the
// language file.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "app/dialogs/msg_dlg.h"

namespace sv::dialogs {

// Shows a modal box and returns the modal result of the button used (the
// cancel button's for Escape; 2 when the window closed otherwise).
int showMessageBox(const QString& text, int kind, unsigned buttons);

// Shows a non-modal notice with an OK button and returns at once. Only one
// notice exists at a time: a new one first closes the old one.
void showNotice(const QString& text, int kind);

// The same with `arguments` put into the translated template's
// placeholders (localizeFormat).
int showMessageBox(std::string_view keyedTemplate, const std::vector<std::string_view>& arguments,
                   int kind, unsigned buttons);
void showNotice(std::string_view keyedTemplate, const std::vector<std::string_view>& arguments,
                int kind);

// The notice on screen, or null.
TMsgDlg* currentNotice();

}  // namespace sv::dialogs
