// The look a skin's `control` entry gives a label placed on it: alignment,
// text and background colours, and for a skinned label also its shadow, two
// extra colours and its font. A plain QLabel takes the first three; a label
// class of its own implements SkinnedLabel and takes them all.
#pragma once

#include <QColor>
#include <QFont>
#include <optional>

#include "app/skin/skin_control.h"

class QLabel;

namespace sv::controls {

struct LabelSkin {
    Qt::Alignment alignment = Qt::AlignLeft;  // `justify`: "c" centre, "r" right, else left
    QColor text, background;                  // `text`, `color`
    bool shadow = false;                      // `shadow` not empty
    QColor shadowColor, color1, color2;       // `shcolor`, `color1`, `color2`
    std::optional<QFont> font;                // `font`, when given
};

LabelSkin readLabelSkin(const skin::TSkinCtl& control);

// A colour key of a control; an empty value is black.
QColor skinColor(const skin::TSkinCtl& control, std::string_view key);

// A label that takes its whole look from the skin.
class SkinnedLabel {
  public:
    virtual void applyLabelSkin(const LabelSkin& look) = 0;

  protected:
    ~SkinnedLabel() = default;
};

// A plain label: horizontal alignment (keeping its vertical one), text and
// background colours.
void applyLabelSkin(QLabel& label, const LabelSkin& look);

}  // namespace sv::controls
