// The colours the custom controls share. The dim colour marks what is
// inactive or secondary (disabled text, the focus frame of buttons, slider
// ticks, group frames); the mark colour draws the knob's ticks and pointer.
// Text on the graphite faces of the control pictures is light whatever the
// window's palette, so that it reads on them.
#pragma once

#include <QColor>

namespace sv::controls {

inline const QColor kDimColor{187, 187, 180};
inline const QColor kMarkColor{139, 139, 132};
inline const QColor kFaceTextColor{236, 238, 240};

}  // namespace sv::controls
