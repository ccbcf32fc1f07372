// Saving an editor's playlist ("Save as..." and the close prompt's Yes) and
// what a drop on the main window asks of the editor.
#include "app/dialogs/message_kind.h"
#include "app/dialogs/msg_dlg.h"
#include "app/dialogs/s_save_dialog.h"
#include "app/windows/playlist_editor/pl_editor_wnd.h"
#include "app/windows/playlist_editor/save_decision.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

// The chosen file, or empty when cancelled.
std::string askSaveFileName(QWidget* owner, const std::string& filter) {
    // New files get the ".s3u" extension when none is typed. The filter comes from
    // resolveSaveTarget.
    dialogs::TSSaveDialog dialog(owner, QStringLiteral("SavePlaylist"));
    dialog.DefaultExt = QStringLiteral(".s3u");
    dialog.Filter = QString::fromStdString(filter);
    dialog.FilterIndex = 1;
    if (!dialog.Execute()) return {};
    return dialog.FileName.toStdString();
}

}  // namespace

// askName is true for "Save as..." and false for the close prompt's Yes. true means there was
// nothing to save or the write succeeded. false means the user cancelled or the write failed, and
// closeEvent then keeps the window open.
bool TPLEditorWnd::save(bool askName) {
    const Playlist playlist = model_->playlist();
    SaveQuestions questions;
    questions.confirmSwitchToS3U = [](const std::string& text) {
        return showEditorMessage(text, dialogs::kMessageInformation,
                                 dialogs::mbOK | dialogs::mbCancel) == kAnswerOK;
    };
    // An empty name from the dialog means cancel, and becomes nullopt for resolveSaveTarget.
    questions.askForFile = [this](const std::string& filter) -> std::optional<std::string> {
        std::string file = askSaveFileName(this, filter);
        if (file.empty()) return std::nullopt;
        return file;
    };
    const SaveTarget target = resolveSaveTarget(saveFactsOf(playlist, askName), questions);
    if (target.outcome == SaveTarget::Outcome::NothingToSave) return true;
    if (target.outcome == SaveTarget::Outcome::Cancelled) return false;
    const std::string& file = target.file;
    std::string error;
    if (!writeEditorPlaylist(playlist, file, &error)) {
        showEditorMessage(errorSavingText(file), dialogs::kMessageWarning, dialogs::mbOK);
        return false;
    }
    // Done only after a successful write, so a failed save leaves the playlist marked modified.
    model_->markSaved(file);
    return true;
}

bool TPLEditorWnd::isLinePlayable(int32_t line) const {
    return model_->isFileLine(line);
}

void TPLEditorWnd::playLine(int32_t line) {
    model_->playLine(line);
}

}  // namespace sv::app
