// The picture of a window's skin, painted once and copied on every paint.
//
// A skinned window usually has a mask, and painting through a mask clips
// against many rectangles: copying one picture through it is far cheaper
// than painting every control through it. The picture follows the controls'
// states by itself: before it is used it compares them with the states it
// was painted in and paints again the bounds of every control that changed,
// so a state set anywhere shows at the next paint without telling it.
// GUI thread only.
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

#include "app/skin/skin.h"

namespace sv::controls {

class SkinPicture {
  public:
    // The picture of `skin` at `size` (the layout is the client rectangle of
    // that size), brought up to date.
    const QImage& current(const skin::TSkin& skin, QSize size);
    // Paints the whole picture again at its next use (a new or changed skin).
    void forget() { skin_ = nullptr; }

  private:
    QImage image_;
    const skin::TSkin* skin_ = nullptr;
    std::vector<skin::SkinState> states_;
};

}  // namespace sv::controls
