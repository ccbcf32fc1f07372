// The pictures the custom controls and the message box draw with, read once
// per process from the resource archive "RESOURCE.DAT" beside the program
// and shared by every instance; they live until exit. Magenta RGB(255, 0,
// 255) is made transparent when they are read.
//
// Without the archive the buttons draw the style's push-button frame; a
// missing slider, knob or check picture leaves its pixmap null, its control
// draws a plain shape of the same size, and the load says so once on the
// debug output. GUI thread only.
#pragma once

#include <QPixmap>
#include <string>

namespace sv::controls {

struct ControlPictures {
    bool archiveFound = false;
    QPixmap button;                        // controls\button.bmp
    QPixmap check;                         // controls\check.bmp
    QPixmap knob;                          // controls\knob.bmp
    QPixmap sliderBk, sliderTh;            // controls\slider_bk.bmp, slider_th.bmp (vertical)
    QPixmap sliderBkh, sliderThh;          // controls\slider_bkh.bmp, slider_thh.bmp (horizontal)
    QPixmap exclam, error, info, confirm;  // misc\*.bmp, 40 x 40
};

// The shared pictures; the first call reads the archive in the program's
// folder unless loadControlPictures ran before.
const ControlPictures& controlPictures();

// Reads the pictures from the archive at `archivePath` (a missing file
// gives none), replacing the shared set: for start-up and for tests.
void loadControlPictures(const std::string& archivePath);

}  // namespace sv::controls
