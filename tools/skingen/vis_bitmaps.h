// The pictures of the built-in visualiser's bar style, read from the skin's
// folder and exactly the size of the main window's "vis" control:
// inactive.bmp (the idle display, also the background of the other modes),
// active.bmp (every bar fully lit) and mask.bmp, which says per pixel which
// bar of which channel lights it and from which level on (red: bar index,
// bit 15: right channel, blue: the level the bar must exceed).
#pragma once

#include <QImage>
#include <QSize>

#include "app/skin/skin.h"

namespace sv::skingen {

struct VisBitmaps {
    QImage inactive, active, mask;
};

// Bars of LED segments mirrored about the middle, the lowest frequencies in
// the middle, the left channel to the left; `nbars` bars to each side (as
// many as fit when the key is missing). Colours from visbk and visc1..visc3.
VisBitmaps makeVisBitmaps(const skin::TSkin& skin, QSize size);

// The level a bar must exceed to light the pixel at `row` of `height` rows
// in the segment pattern, or 255 (never lit) for the gaps between segments.
int visThreshold(int row, int height);

}  // namespace sv::skingen
