// The keys of the value controls (slider and knob): Down and Left take a
// step off, Up and Right add one, Home goes to 0 when the range holds it.
#pragma once

#include <Qt>
#include <optional>

namespace sv::controls {

// The value `key` asks for at `pos`, before the control keeps it in its
// range; nullopt for a key the controls leave to others.
inline std::optional<int> valueForKey(int key, int pos, int step, int min, int max) {
    switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Left:
            return pos - step;
        case Qt::Key_Up:
        case Qt::Key_Right:
            return pos + step;
        case Qt::Key_Home:
            return min <= 0 && 0 <= max ? 0 : pos;
        default:
            return std::nullopt;
    }
}

}  // namespace sv::controls
