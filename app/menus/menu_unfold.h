// Unfolding: a menu appears from its anchor in steps, one every 10 ms. Each
// step adds max(1/15 of the side, 10 % of the smaller side) to a growing
// side. An upper-case horizontal alignment letter shows the full height from
// the start (the menu only widens), an upper-case vertical letter the full
// width (it only lengthens). Pure geometry; the menu window runs the timer.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

namespace sv::app {

constexpr int kUnfoldStepMs = 10;

// The part of a menu of `full` size shown at each step, in the menu's own
// coordinates, anchored at the side the alignment names; the last is the
// whole menu.
std::vector<QRect> unfoldSteps(QSize full, const QString& alignment);

}  // namespace sv::app
