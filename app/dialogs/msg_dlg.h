// TMsgDlg: the skinned message box, modal or a notice. It is a dialog-kind
// TSkinWindow titled "Sonvel" in the dialog font, centred on the screen: the
// kind's picture at (6, 6), the word-wrapped text beside it and a row of
// buttons under both, the whole as narrow as the text allows. It plays the
// kind's sound when it first shows.
//
// Buttons: a set of bits; bit i shows button i of kButtons, in that order
// from the left. The default button (Enter) is OK, else Yes, else Retry; the
// cancel button (Escape) is Cancel, else No, else OK; for exactly Ignore and
// Abort, Ignore is both. In a modal box each button ends the box with its
// modal result (Help, whose result is 0, leaves it open); in a notice each
// button closes it, and closing frees it.
#pragma once

#include <QString>
#include <array>

#include "app/controls/skin_window.h"

class QLabel;

namespace sv::controls {
class TMyButton;
}

namespace sv::dialogs {

enum MessageButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbRetry = 1u << 4,
    mbIgnore = 1u << 5,
    mbAbort = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};

struct MessageButtonInfo {
    const char* name;     // the button's object name
    const char* caption;  // localisable caption
    int modalResult;
};

inline constexpr std::array<MessageButtonInfo, 11> kButtons{{
    {"Yes", "BtnYes###Yes", 6},
    {"No", "BtnNo###No", 7},
    {"OK", "BtnOK###OK", 1},
    {"Cancel", "BtnCancel###Cancel", 2},
    {"Retry", "BtnRetry###Retry", 4},
    {"Ignore", "BtnIgnore###Ignore", 5},
    {"Abort", "BtnAbort###Abort", 3},
    {"All", "BtnAll###All", 8},
    {"NoToAll", "BtnNoToAll###No to all", 9},
    {"YesToAll", "BtnYesToAll###Yes to all", 10},
    {"Help", "BtnHelp###Help", 0},
}};

// The button's caption in the current language.
QString buttonCaption(int index);

class TMsgDlg : public controls::TSkinWindow {
    Q_OBJECT
  public:
    enum class Mode { modal, notice };

    // `text` is shown as given; callers localise it first.
    TMsgDlg(const QString& text, int kind, unsigned buttons, Mode mode);

    int messageKind() const { return messageKind_; }
    QLabel& textLabel() const { return *text_; }
    QLabel& picture() const { return *picture_; }
    // The shown button of index `index` in kButtons, or null.
    controls::TMyButton* button(int index) const { return buttons_[size_t(index)]; }

    // Texts come localised; there is no window language file.
    void retranslate(const std::string&) override {}

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void layOut(unsigned buttons, Mode mode);

    int messageKind_;
    QLabel* text_ = nullptr;
    QLabel* picture_ = nullptr;
    std::array<controls::TMyButton*, kButtons.size()> buttons_{};
    bool shownOnce_ = false;
};

// Moves `window` to the middle of the main window's screen (the primary one
// without a main window).
void centreOnScreen(QWidget& window);

}  // namespace sv::dialogs
