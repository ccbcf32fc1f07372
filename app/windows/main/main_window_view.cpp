// TMainWnd as play sequencing's view: what the Qt-free sequencer shows and
// asks goes through here, and the window follows the sequencer's news for
// its own open list menus and volume indicator.
#include <QCursor>

#include "app/commands/dialog_requests.h"
#include "app/core/sequencer.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/message_kind.h"
#include "app/menus/menu_live_updates.h"
#include "app/menus/open_mode_menus.h"
#include "app/windows/main/main_window.h"
#include "app/windows/main/main_window_drops.h"
#include "app/windows/main/seek_bar.h"

namespace sv::app {

void TMainWnd::showTitles(const std::string& groupTitle, const std::string& fileTitle) {
    groupTitle_ = groupTitle;
    fileTitle_ = fileTitle;
    showTitleLines();
}

void TMainWnd::setSeekMaximum(int32_t ms) {
    seekBar_->setMax(ms);
}

void TMainWnd::setSeekPosition(int32_t ms) {
    // A dragged bar keeps what the user holds it at.
    if (!seekBar_->Moving()) seekBar_->setPos(ms);
}

void TMainWnd::setSeekEnabled(bool enabled) {
    seekBar_->setEnabled(enabled);
}

void TMainWnd::showStreamTitle(const std::string& description) {
    streamTitle_ = QString::fromStdString(description);
    // "Loading..." stays until start-up is over.
    if (created_) setCaption(streamTitle_);
}

void TMainWnd::showInformation(const std::string& text) {
    dialogs::showMessageBox(QString::fromStdString(text), dialogs::kMessageInformation,
                            dialogs::mbOK);
}

void TMainWnd::showError(const std::string& text) {
    dialogs::showMessageBox(QString::fromStdString(text), dialogs::kMessageError, dialogs::mbOK);
}

int32_t TMainWnd::chooseDiscOpenFlags(const std::string& /*drive*/) {
    // The autoplay window will offer the drive by name; until then the
    // open-mode chooser asks, over the middle of the main window.
    const int mode = chooseOpenMode(mapToGlobal(rect().center()), this);
    return mode < 0 ? -1 : openModeFlags(mode);
}

void TMainWnd::visualisationClosed() {
    commands_.visPluginClosed();
}

void TMainWnd::followSequencer() {
    connect(this, &TMainWnd::currentLineChanged, this,
            [](int line, int group) { markCurrentItems(group, line); });
    connect(this, &TMainWnd::playlistRefreshed, this, [this] {
        if (menuBuilder_) rebuildListMenus(*menuBuilder_);
    });
    connect(this, &TMainWnd::totalsChanged, this, [this] {
        if (menuBuilder_) rebuildListMenus(*menuBuilder_);
    });
    connect(this, &TMainWnd::descriptionArrived, this, &updateDescription);
    connect(this, &TMainWnd::masterVolumeChanged, this, [this] { showVolumeIndicator(); });
}

void TMainWnd::createDrops() {
    drops_ = new MainWindowDrops(*this,
                                 DropActions{
                                     [this](const std::vector<std::string>& paths, int32_t flags) {
                                         if (session_.hasSequencer())
                                             session_.sequencer().openList(paths, flags);
                                     },
                                     [this](int32_t line) {
                                         // Only a line of the current playlist: other programs put
                                         // any number on a drag.
                                         if (!session_.hasSequencer()) return;
                                         Sequencer& sequencer = session_.sequencer();
                                         if (line >= 0 && line < sequencer.lineCount())
                                             sequencer.selectFile(line, kForward);
                                     },
                                     [this](QPoint at) {
                                         const int mode = chooseOpenMode(at, this);
                                         return mode < 0 ? -1 : openModeFlags(mode);
                                     },
                                 });
}

}  // namespace sv::app
