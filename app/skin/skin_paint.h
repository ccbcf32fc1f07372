// Painting skin controls onto a QPainter. Each control paints its current
// state: a colour, tiles of the skin bitmap, or a four-corner gradient, inside
// its polygon when it has one. Only what lies in the update rectangle and on
// the painter's device is touched, however large the control.
#pragma once

#include <QPainter>
#include <QRect>

#include "app/skin/skin.h"

namespace sv::skin {

// Paints one control in the layout rectangle (the window's client rectangle).
void paintControl(QPainter& painter, const TSkin& skin, const TSkinCtl& ctl, const SkinRect& layout,
                  const QRect& update);

// Paints every control in list order, so later ones cover earlier ones.
void paintControls(QPainter& painter, const TSkin& skin, const SkinRect& layout,
                   const QRect& update);

}  // namespace sv::skin
