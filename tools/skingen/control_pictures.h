// The pictures of the resource archive that the custom controls and the
// message box draw with, in the default skin's style: graphite faces, dark
// glass wells and the one warm accent. Layouts are the controls' own:
//   controls/button.bmp    four 40-pixel frames (normal, pressed, hot, hot
//                          and pressed): 10-pixel caps around a 20-pixel middle
//   controls/check.bmp     four boxes (unchecked, checked, and both pressed)
//   controls/knob.bmp      the knob's body
//   controls/slider_bk.bmp, slider_th.bmp    vertical track and thumb
//   controls/slider_bkh.bmp, slider_thh.bmp  horizontal track and thumb
//   misc/exclam.bmp, error.bmp, info.bmp, confirm.bmp   40 x 40 message pictures
// Pixels the picture leaves free are magenta RGB(255, 0, 255), which the
// controls draw as transparent; anti-aliased edges are blended with the
// dialogs' client colour first, so no pink fringe shows.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace sv::skingen {

struct NamedPicture {
    std::string path;  // relative, with '/' ("controls/knob.bmp")
    QImage image;
};

// Every picture above, drawn; the fonts must be loaded.
std::vector<NamedPicture> makeControlPictures();

}  // namespace sv::skingen
