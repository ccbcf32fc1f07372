// How each control of the default skin looks in each state, and the picture
// of a whole window with one control in a chosen state. The skin bitmaps are
// cut from such pictures (skin_bitmap.h).
//
// A control's look is chosen by its action (its name for plain areas):
// "frame", "brand", "display", "vis", "tb" and the buttons in the main
// window; the frame pieces of secondary windows come from one frame picture
// drawn at a model size, with the title bar lit while the window is active.
#pragma once

#include <QImage>
#include <QSize>

#include "app/skin/skin.h"

namespace sv::skingen {

// The window of `skin` at `size` (its layout), every control in its normal
// state except `target`, shown in `state`. Null target: all normal.
QImage renderWindow(const skin::TSkin& skin, QSize size, const skin::TSkinCtl* target,
                    skin::SkinState state);

// Whether the skin is a secondary frame (it has a "caption" control).
bool isFrameSkin(const skin::TSkin& skin);

}  // namespace sv::skingen
