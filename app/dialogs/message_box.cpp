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

}  // namespace

int showMessageBox(const QString& text, int kind, unsigned buttons) {
    TMsgDlg box(localized(text), kind, buttons, TMsgDlg::Mode::modal);
    return box.showModal();
}

void showNotice(const QString& text, int kind) {
    if (TMsgDlg* old = notice()) {
        // Closing frees it later; until then it must not count as current.
        notice() = nullptr;
        old->close();
    }
    auto* box = new TMsgDlg(localized(text), kind, mbOK, TMsgDlg::Mode::notice);
    notice() = box;
    box->show();
}

TMsgDlg* currentNotice() {
    return notice();
}

}  // namespace sv::dialogs
