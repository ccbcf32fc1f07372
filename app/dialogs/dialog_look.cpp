#include "app/dialogs/dialog_look.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>

#include "app/controls/control_colors.h"

namespace sv::dialogs {

namespace {

// Field colours of the default skin: a face a step darker than the dialog's,
// a quiet border that turns amber with the focus, amber selections.
constexpr const char* kFieldStyle = R"(
QLineEdit, QComboBox, QPlainTextEdit {
    background: #121418; color: #E6E8EA; border: 1px solid #3C4048;
    selection-background-color: #C8742E; selection-color: #121418;
}
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus { border-color: #FF9A3C; }
QLineEdit:!focus, QComboBox:!focus, QPlainTextEdit:!focus {
    selection-background-color: #3C4048; selection-color: #E6E8EA;
}
QLabel { color: #D8DCE0; }
QLabel:disabled { color: #8A8D94; }
QLineEdit:disabled, QComboBox:disabled, QPlainTextEdit:disabled { color: #8A8D94; }
QLineEdit { padding: 0 3px; }
QComboBox { padding: 0 3px; }
QComboBox::drop-down { border: none; width: 16px; }
QComboBox::down-arrow { image: none; }
QComboBox QAbstractItemView {
    background: #121418; color: #E6E8EA; border: 1px solid #FF9A3C;
    selection-background-color: #C8742E; selection-color: #121418; outline: none;
}
QScrollBar:vertical { background: #1B1E23; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: #4A4E56; min-height: 16px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; }
)";

}  // namespace

QFont dialogFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

void applyDialogLook(QWidget& dialog) {
    dialog.setFont(dialogFont());
    QPalette colours = dialog.palette();
    colours.setColor(QPalette::WindowText, QColor(0xD8, 0xDC, 0xE0));
    colours.setColor(QPalette::Disabled, QPalette::WindowText, controls::kDimColor);
    dialog.setPalette(colours);
    dialog.setStyleSheet(QString::fromLatin1(kFieldStyle));
}

QLabel* makeWrappedLabel(QWidget& parent, const QString& text, int top) {
    auto* label = new QLabel(&parent);
    // Plain text: a message may hold a name from a tag or a file, which
    // must show as it is and never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setText(text);
    const QFontMetrics metrics(label->font());
    QRect bounds = metrics.boundingRect(QRect(0, 0, kLabelWidth, 100000),
                                        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // A word longer than the line is cut by the label, not allowed to widen it.
    bounds.setWidth(std::min(bounds.width(), kLabelWidth));
    bounds.setHeight(std::max(bounds.height(), metrics.height()));
    label->setGeometry(kLabelLeft, top, bounds.width() + 1, bounds.height());
    return label;
}

}  // namespace sv::dialogs
