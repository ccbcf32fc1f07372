/*
 * Each public call first makes the final display text, either by localizing it or by translating a
 * template and filling in the arguments. It then hands that text to one of two helpers: a modal
 * box held on the stack, or a notice allocated on the heap and tracked by a static QPointer.
 */
#include "app/dialogs/message_box.h"

#include <QPointer>

#include "app/core/localize.h"

namespace sv::dialogs {

namespace {

// The notice on screen; a freed notice clears it by itself.
QPointer<TMsgDlg>& notice() {
    static QPointer<TMsgDlg> current;
    return current;
}

QString localized(const QString& text) {
    return QString::fromStdString(app::localize(text.toStdString()));
}

QString filledIn(std::string_view keyedTemplate, const std::vector<std::string_view>& arguments) {
    return QString::fromStdString(app::localizeFormat(keyedTemplate, arguments));
}

int showLocalized(const QString& text, int kind, unsigned buttons) {
    // The box lives on the stack, so it is destroyed as soon as showModal returns.
    TMsgDlg box(text, kind, buttons, TMsgDlg::Mode::modal);
    return box.showModal();
}

void noticeLocalized(const QString& text, int kind) {
    if (TMsgDlg* old = notice()) {
        // Closing frees it later; until then it must not count as current.
        notice() = nullptr;
        old->close();
    }
    // The notice is allocated on the heap and not waited for; the notice pointer is the only
    // reference to it kept here.
    auto* box = new TMsgDlg(text, kind, mbOK, TMsgDlg::Mode::notice);
    notice() = box;
    box->show();
}

}  // namespace

int showMessageBox(const QString& text, int kind, unsigned buttons) {
    return showLocalized(localized(text), kind, buttons);
}

void showNotice(const QString& text, int kind) {
    noticeLocalized(localized(text), kind);
}

int showMessageBox(std::string_view keyedTemplate, const std::vector<std::string_view>& arguments,
                   int kind, unsigned buttons) {
    return showLocalized(filledIn(keyedTemplate, arguments), kind, buttons);
}

void showNotice(std::string_view keyedTemplate, const std::vector<std::string_view>& arguments,
                int kind) {
    noticeLocalized(filledIn(keyedTemplate, arguments), kind);
}

TMsgDlg* currentNotice() {
    return notice();
}

}  // namespace sv::dialogs
