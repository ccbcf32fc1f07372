/*
 * Builds the skinned message box. The constructor makes the client panel, the kind's picture and
 * the wrapped text label; layOut then sizes the panel from the text's geometry and creates one
 * button per set bit, before the skin is applied and the window is centred. layOut fills buttons_,
 * which showEvent reads on the first showing to focus the default button and play the kind's
 * sound. centreOnScreen places by the window's current size, so it runs last.
 */
#include "app/dialogs/msg_dlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <bit>

#include "app/controls/my_button.h"
#include "app/controls/process_window_state.h"
#include "app/controls/s_panel.h"
#include "app/core/localize.h"
#include "app/dialogs/dialog_look.h"
#include "app/dialogs/message_kind.h"
#include "app/dialogs/system_sound.h"

namespace sv::dialogs {

namespace {

// The panel's width before layOut narrows it to the text.
constexpr int kStartWidth = 330;
constexpr int kLeastWidth = 200;
constexpr int kPictureTop = 6, kPictureSize = 40;
// Buttons are 75 wide at a pitch of 80, so neighbours are 5 pixels apart.
constexpr int kButtonWidth = 75, kButtonHeight = 21, kButtonPitch = 80;

// Place of a one-bit MessageButton value in kButtons and buttons_, e.g. mbOK (1 << 2) gives 2;
// with several bits set it gives the lowest.
int indexOf(unsigned bit) {
    return std::countr_zero(bit);
}

}  // namespace

// The index is not checked, so it must lie within kButtons (0 … 10).
QString buttonCaption(int index) {
    return QString::fromStdString(app::localize(kButtons[size_t(index)].caption));
}

TMsgDlg::TMsgDlg(const QString& text, int kind, unsigned buttons, Mode mode)
    : TSkinWindow(0), messageKind_(kind) {
    setWindowTitle(QStringLiteral("Sonvel"));
    applyDialogLook(*this);
    // A notice is not waited on, so it frees itself once closed.
    if (mode == Mode::notice) setAttribute(Qt::WA_DeleteOnClose);
    auto* client = new controls::TSPanel(this);
    client->setObjectName(QStringLiteral("client"));
    client->resize(kStartWidth, 100);
    picture_ = new QLabel(client);
    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setGeometry(6, kPictureTop, kPictureSize, kPictureSize);
    picture_->setPixmap(messagePicture(kind));
    text_ = makeWrappedLabel(*client, text, 4);
    text_->setObjectName(QStringLiteral("text"));
    // layOut reads the text label's geometry, so it must come after the label is made.
    layOut(buttons, mode);
    ApplySkin();
    centreOnScreen(*this);
}

void TMsgDlg::layOut(unsigned buttons, Mode mode) {
    QWidget& client = *text_->parentWidget();
    const int pictureBottom = kPictureTop + kPictureSize;
    // A text lower than the picture stands in the middle of its height.
    if (text_->height() < kPictureSize)
        text_->move(text_->x(), kPictureTop + (kPictureSize - text_->height()) / 2);

    // Bits past the last kButtons entry are dropped, so the count and the loop see only real
    // buttons.
    buttons &= (1u << kButtons.size()) - 1;
    const int count = std::popcount(buttons);
    int width = client.width();
    // Narrows to the text's right edge plus a 10-pixel margin, never wider than the start width;
    // then at least 200 and the button row plus 16 on each side, e.g. three buttons need 3 × 80 −
    // 5 + 32 = 267.
    width = std::min(width, text_->geometry().right() + 1 + 10);
    width = std::max(width, kLeastWidth);
    width = std::max(width, count * kButtonPitch - 5 + 32);

    // Buttons go 6 pixels below the lower of the text's bottom plus 2 and the picture's bottom
    // (46) plus 4; a text ending at y 60 gives max(63, 50) + 6 = 69.
    const int top = std::max(text_->geometry().bottom() + 1 + 2, pictureBottom + 4) + 6;
    // Centres the row: width 267 with three buttons gives (267 − 240 + 5) / 2 = 16.
    int left = (width - count * kButtonPitch + 5) / 2;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        if (!(buttons & (1u << i))) continue;
        auto* button = new controls::TMyButton(&client);
        button->setObjectName(QString::fromLatin1(kButtons[i].name));
        button->setCaption(buttonCaption(int(i)));
        button->setGeometry(left, top, kButtonWidth, kButtonHeight);
        if (mode == Mode::modal) {
            button->setModalResult(kButtons[i].modalResult);
        } else {
            button->OnClick = [this](controls::TMyButton&) { close(); };
        }
        // Kept by kButtons index; buttons not shown stay null.
        buttons_[i] = button;
        left += kButtonPitch;
    }

    // Null for a button not shown, so the loops below fall through to the next choice.
    const auto shown = [&](unsigned bit) { return buttons_[size_t(indexOf(bit))]; };
    controls::TMyButton* defaultButton = nullptr;
    controls::TMyButton* cancelButton = nullptr;
    if (buttons == (mbIgnore | mbAbort)) {
        defaultButton = cancelButton = shown(mbIgnore);
    } else {
        // With Yes and No, Yes is the default and No the cancel button; with OK alone, OK is both.
        for (unsigned bit : {mbOK, mbYes, mbRetry})
            if (!defaultButton) defaultButton = shown(bit);
        for (unsigned bit : {mbCancel, mbNo, mbOK})
            if (!cancelButton) cancelButton = shown(bit);
    }
    if (defaultButton) defaultButton->setDefault(true);
    if (cancelButton) cancelButton->setCancel(true);

    // The buttons and a margin of 13 pixels under them.
    client.resize(width, top + 34);
}

void TMsgDlg::showEvent(QShowEvent* event) {
    TSkinWindow::showEvent(event);
    // Qt sends a show event at every showing; focus and sound come only the first time.
    if (shownOnce_) return;
    shownOnce_ = true;
    // Enter then clicks the default button, whichever button Qt focused.
    for (controls::TMyButton* button : buttons_) {
        if (button && button->Default()) button->setFocus();
    }
    const std::string sound = messageSound(messageKind_);
    // Kinds without a sound give an empty name, and nothing plays.
    if (!sound.empty()) systemSound().play(sound);
}

void centreOnScreen(QWidget& window) {
    QWidget* owner = controls::mainWindow();
    // Falls back to the primary screen without a main window; with no screen at all the window
    // stays where it is.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace sv::dialogs
