// The background effect of one menu ("videoFx"). Before the menu shows, the
// screen area it will cover is captured and kept unchanged; every finished
// picture of the menu's list is then blended over that kept copy (effects
// 1-3), so items redrawn later (highlight, checks) blend the same way.
// Effect 4 leaves blending to the compositing manager through the window's
// opacity, and is effect 1 when no compositing manager runs. A capture that
// fails or comes back empty (Wayland, the offscreen platform) means no effect.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>

#include "app/menus/menu_look.h"

namespace sv::app {

// Gives the screen's picture of an area in global coordinates.
using BackgroundCapture = std::function<QImage(const QRect& area)>;

// Replaces the screen capture (tests and screenshots); null restores it.
void setBackgroundCapture(BackgroundCapture capture);

class MenuBackdrop {
  public:
    // Captures what lies under `area` for `look`; the effect settled on.
    MenuEffect prepare(const QRect& area, const MenuLook& look);
    MenuEffect effect() const { return effect_; }
    // Blends a finished picture of the menu in place (effects 1-3).
    void compose(QImage& picture) const;

  private:
    MenuEffect effect_ = MenuEffect::None;
    QImage kept_;  // Format_ARGB32, the capture, never drawn on
    QImage texture_;
    int alphaConst_ = 220, alphaMain_ = 180, alphaGrad_ = 255;
};

}  // namespace sv::app
