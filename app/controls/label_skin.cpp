/*
 * Turns a skin control's keys into a LabelSkin and applies its alignment and colours to a plain
 * QLabel.
 */
#include "app/controls/label_skin.h"

#include <QLabel>

#include "app/skin/skin_tokens.h"
#include "app/skin/skin_values.h"

namespace sv::controls {

QColor skinColor(const skin::TSkinCtl& control, std::string_view key) {
    const skin::SkinTokens tokens = skin::splitSkinTokens(control.value(key));
    // Only the value's first token is read as the colour.
    return skin::toQColor(skin::readColor(skin::tokenAt(tokens, 0)));
}

LabelSkin readLabelSkin(const skin::TSkinCtl& control) {
    LabelSkin look;
    const std::string justify = control.value("justify");
    // The match is exact: any other value, including an empty one or a capital letter, gives left.
    look.alignment = justify == "c"   ? Qt::AlignHCenter
                     : justify == "r" ? Qt::AlignRight
                                      : Qt::AlignLeft;
    look.text = skinColor(control, "text");
    look.background = skinColor(control, "color");
    look.shadow = !control.value("shadow").empty();
    look.shadowColor = skinColor(control, "shcolor");
    look.color1 = skinColor(control, "color1");
    look.color2 = skinColor(control, "color2");
    const std::string font = control.value("font");
    // With no font key the optional stays empty and the label keeps its own font.
    if (!font.empty()) look.font = skin::readFont(skin::splitSkinTokens(font)).toQFont();
    return look;
}

void applyLabelSkin(QLabel& label, const LabelSkin& look) {
    // The vertical bits of the current alignment are kept and the horizontal ones replaced.
    label.setAlignment((label.alignment() & Qt::AlignVertical_Mask) | look.alignment);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, look.text);
    palette.setColor(QPalette::Window, look.background);
    label.setPalette(palette);
    // Without auto-fill the Window colour would not be painted behind the label.
    label.setAutoFillBackground(true);
}

}  // namespace sv::controls
