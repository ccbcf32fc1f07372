// The open-mode row of the open dialog and the folder chooser: the label
// "Open mode:" and a TMenuButton showing the chosen mode's text. Pressing
// the button drops a TSMenu (alignment "lT") with the four modes, the
// current one checked; choosing one makes it current. The index (0 … 3) is
// what the caller turns into open flags (app/commands openModeFlags). A new
// row starts at mode 0.
#pragma once

#include <QObject>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace sv::controls {
class TMenuButton;
}

namespace sv::dialogs {

class TOpenModeRow : public QObject {
    Q_OBJECT
  public:
    static constexpr int kModeCount = 4;

    // The label and the button are children of `parent`.
    explicit TOpenModeRow(QWidget& parent);

    int mode() const { return mode_; }
    // Modes outside 0 … 3 are ignored.
    void setMode(int mode);
    // The localised text of `mode`.
    static QString modeText(int mode);

    QLabel& label() const { return *label_; }
    controls::TMenuButton& button() const { return *button_; }

    // Puts the label into column 0 and the button into column 1 of `row`,
    // so that they line up with the dialog's other labels and fields.
    void placeIn(QGridLayout& grid, int row);

  private:
    void fillMenu();

    QLabel* label_;
    controls::TMenuButton* button_;
    int mode_ = 0;
};

}  // namespace sv::dialogs
