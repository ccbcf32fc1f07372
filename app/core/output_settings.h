// The output library's settings as the user left them: the parameters
// ("outParams", 36 bytes) and the equaliser ("dspData", 108 bytes), saved as
// configuration records of the program's section.
#pragma once

namespace sv::app {

// Start-up: hands each saved record to the output library (outSetParams,
// outSetEqualizer). A record that was never saved, or has the wrong size,
// leaves the library's own values in force; they are what shutdown stores.
void applySavedOutputSettings();

// Shutdown: stores the library's parameters and equaliser as they are now,
// each only when it differs from the saved record.
void saveOutputSettings();

}  // namespace sv::app
