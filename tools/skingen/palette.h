// The colours of the default skin, in one place so that every picture the
// generator draws agrees: graphite bodies, a dark glass display, light grey
// glyphs and one warm accent for hover, pressed and the active title.
#pragma once

#include <QColor>

namespace sv::skingen::palette {

inline const QColor bodyTop{0x3b, 0x40, 0x48};
inline const QColor bodyBottom{0x22, 0x25, 0x2a};
inline const QColor bodyEdge{0x10, 0x12, 0x15};
inline const QColor bodyHighlight{0xff, 0xff, 0xff, 0x26};

inline const QColor glass{0x0e, 0x13, 0x17};  // label backgrounds match it
inline const QColor glassEdge{0x05, 0x07, 0x09};
inline const QColor glassRim{0xff, 0xff, 0xff, 0x1c};

inline const QColor faceTop{0x4a, 0x50, 0x59};
inline const QColor faceBottom{0x30, 0x34, 0x3a};
inline const QColor faceHoverTop{0x57, 0x5e, 0x68};
inline const QColor faceHoverBottom{0x3a, 0x3f, 0x46};
inline const QColor facePressedTop{0x1f, 0x22, 0x26};
inline const QColor facePressedBottom{0x2c, 0x30, 0x35};
inline const QColor faceEdge{0x14, 0x16, 0x19};

inline const QColor glyph{0xc9, 0xcf, 0xd6};
inline const QColor glyphDim{0x8a, 0x93, 0x9c};
inline const QColor accent{0xff, 0xa6, 0x2b};
inline const QColor accentPressed{0xe0, 0x86, 0x14};

inline const QColor clientArea{0x1b, 0x1e, 0x23};  // the frames' `color`
inline const QColor headerTop{0x3a, 0x3f, 0x47};
inline const QColor headerBottom{0x2a, 0x2e, 0x34};

inline const QColor groove{0x0a, 0x0d, 0x10};
inline const QColor fillLow{0xc7, 0x6e, 0x0c};
inline const QColor fillHigh{0xff, 0xb3, 0x47};

inline const QColor visWell{0x0a, 0x0d, 0x10};
inline const QColor visUnlit{0x15, 0x1b, 0x20};
inline const QColor visLow{0x3f, 0xb6, 0xc8};
inline const QColor visHigh{0xff, 0xa6, 0x2b};

}  // namespace sv::skingen::palette
