// Cutting a skin bitmap out of rendered windows: every bitmap source of
// every state of every control receives that control's look in that state,
// and the filled seek bar goes where the main window looks for it.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

#include "app/skin/skin.h"

namespace sv::skingen {

// One description that draws from the bitmap, and the window size its
// pieces are cut at (the main window's defsize; any model size for frames).
struct SkinUse {
    const skin::TSkin* skin = nullptr;
    QSize layout;
};

// The rectangle every source of the descriptions fits in, from (0, 0).
QRect bitmapExtent(const std::vector<SkinUse>& uses);

// The bitmap the descriptions share, of the extent's size; parts no source
// names stay black.
QImage buildSkinBitmap(const std::vector<SkinUse>& uses);

}  // namespace sv::skingen
