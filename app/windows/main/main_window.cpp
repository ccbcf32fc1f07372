// TMainWnd: creation and shutdown. Rules kept here:
// - Creation runs in the fixed order of start-up, because later phases use
//   what earlier ones set up; what belongs to windows and tools still to come
//   is named in the phase where it will go.
// - Shutdown runs once, in its fixed order; the session replaces every state
//   file atomically, so a kill during shutdown leaves old or new files.
// - The window acts on the session only at start-up and shutdown; a user's
//   action runs a command. Everything runs on the main thread: engine threads
//   reach the window only through the message bridge, other programs only
//   through the request socket.
#include "app/windows/main/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include "app/controls/process_window_state.h"
#include "app/controls/s_label.h"
#include "app/core/base_directory.h"
#include "app/core/error_report.h"
#include "app/core/language_choice.h"
#include "app/core/localize.h"
#include "app/core/sequencer.h"
#include "app/core/stored_settings.h"
#include "app/windows/main/seek_bar.h"
#include "app/windows/main/sequencer_signals.h"
#include "app/windows/playlist_editor/editor_windows.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

constexpr const char* kProductName = "Sonvel";
// The titles move a pixel a frame, at 33 frames a second.
constexpr int kTitleFrameMs = 30;
constexpr int kTitleStep = 1;

}  // namespace

TMainWnd::TMainWnd(StartupContext context)
    : context_(std::move(context)),
      session_(context_.perUserFolder),
      commands_(CommandContext{session_, static_cast<WindowRequests&>(*this),
                               static_cast<MenuRequests&>(*this),
                               static_cast<DialogRequests&>(*this),
                               static_cast<DocumentLauncher&>(*this), baseDirectory()}),
      skins_(context_.skinHome) {
    setObjectName("MainWnd");
    setWindowTitle(kProductName);
    using controls::LabelMode;
    l1_ = addLabel("l1", LabelMode::marquee);
    l2_ = addLabel("l2", LabelMode::marquee);
    pos_ = addLabel("pos", LabelMode::normal);
    total_ = addLabel("total", LabelMode::normal);
    plTotal_ = addLabel("pltotal", LabelMode::normal);
    seekBar_ = new SeekBar(*this);
    for (controls::TSLabel* title : {l1_, l2_})
        title->OnMouseUp = [this](controls::TSLabel& label, QMouseEvent& event) {
            titleMouseUp(label, event);
        };
    connectSeekBar();
    createDrops();
    controls::setMainWindow(this);
}

TMainWnd::~TMainWnd() {
    FormDestroy();
    controls::setMainWindow(nullptr);
}

controls::TSLabel* TMainWnd::addLabel(const char* name, controls::LabelMode mode) {
    auto* label = new controls::TSLabel(this);
    label->setObjectName(name);
    label->setMode(mode);
    // Titles and times are the program's own texts, not translations.
    label->setProperty("localizable", false);
    return label;
}

void TMainWnd::FormCreate() {
    // Qt has no hidden owner window: the main window alone decides about a
    // taskbar button.
    startEngine();
    loadSkins();
    createPlaylists();
    showAtSavedPlace();
    setCaption(QString::fromStdString(localize("Loading###Loading...")));
    loadSavedState();
    greetOnFirstStart();
    startTimer();
    created_ = true;
    session_.finishStartup();
    setCaption(streamTitle_);
}

void TMainWnd::startEngine() {
    Session::useProgramSettings();
    // Item icons and the "missing" overlay come with the playlist editor.
    session_.startEngine(context_.engineTarget);
    Session::recordExecutablePath(context_.executablePath);
}

void TMainWnd::loadSkins() {
    char name[SV_CONFIG_STRING_SIZE];
    configString("skin", name, "Default");
    const skin::SkinSwitchResult loaded = skins_.start(name);
    if (!loaded) throw SkinLoadFailed(loaded.error);
    setWindowState(configInt("winstate", 0));
}

void TMainWnd::createPlaylists() {
    session_.createPlaylists(context_.switches, *this);
    sequencerSignals_ = std::make_unique<SequencerSignals>(*this);
    session_.sequencer().addListener(sequencerSignals_.get());
    followSequencer();
    session_.listenToEngineNotifications();
    createMenus();
    // The commands' editor factory is there before any command runs.
    editors_ = std::make_unique<PlaylistEditors>(session_.sequencer(), session_.files().editors(),
                                                 menuSources_.get());
    // The equaliser's preset source and the mixer, the volume indicator,
    // "timer2", the tray buttons and the animated tray icon come with their
    // windows; so do the rest of the settings (hot keys, tray). The language
    // is chosen here, before the window shows and translates itself.
    applyLanguageSetting(baseDirectory());
}

void TMainWnd::showAtSavedPlace() {
    setCaption({});
    applyAlwaysOnTop(
        configBool(("Topmost_" + std::to_string(winState_)).c_str(), winState_ != 0 ? -1 : 0) != 0);
    show();
}

void TMainWnd::loadSavedState() {
    session_.loadCurrentPlaylist();
    session_.openCommandLinePaths(context_.switches, context_.workingFolder);
    session_.selectStartLine();
    session_.loadFavoritesAndRecent();
    // F1 in menus and drag and drop come with the menus and the playlist editor.
    editors_->restoreAll();
    // "open_eq" … "open_timer" reopen the tool windows here once they land.
}

void TMainWnd::greetOnFirstStart() {
    // "seenAbout" says the user has seen the about window: the window stores
    // it when it is shown. Until it lands "about" shows nothing, and the
    // greeting stays due.
    if (configBool("seenAbout", 0)) return;
    runCommand("about", 0);
}

void TMainWnd::moveTitles() {
    for (controls::TSLabel* title : {l1_, l2_})
        if (title->isVisible()) title->tick(kTitleStep);
}

// The titles move only where someone can see them: a hidden or minimised
// window wakes nobody.
void TMainWnd::runTitleTimerWhenShown() {
    if (!titleTimer_) return;
    const bool shown = isVisible() && !isMinimized() && !released_;
    if (shown && !titleTimer_->isActive())
        titleTimer_->start(kTitleFrameMs);
    else if (!shown)
        titleTimer_->stop();
}

void TMainWnd::showEvent(QShowEvent* event) {
    controls::TBaseSkinWindow::showEvent(event);
    runTitleTimerWhenShown();
}

void TMainWnd::hideEvent(QHideEvent* event) {
    controls::TBaseSkinWindow::hideEvent(event);
    runTitleTimerWhenShown();
}

void TMainWnd::changeEvent(QEvent* event) {
    controls::TBaseSkinWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) runTitleTimerWhenShown();
}

void TMainWnd::handleEngineMessage(const EngineMessage& message) {
    session_.handleEngineMessage(message);
}

void TMainWnd::setCaption(const QString& text) {
    caption_ = text.isEmpty() ? QString(kProductName) : text;
    setWindowTitle(caption_);
}

bool TMainWnd::closeQuery() {
    // Each tool window with a close query is asked in turn: with the tool windows.
    return true;
}

void TMainWnd::closeEvent(QCloseEvent* event) {
    if (!released_ && !closeQuery()) {
        event->ignore();
        return;
    }
    FormDestroy();
    event->accept();
    QCoreApplication::quit();
}

void TMainWnd::FormDestroy() {
    if (released_) return;
    released_ = true;
    emit closing();
    if (timer_) timer_->stop();
    if (titleTimer_) titleTimer_->stop();
    if (sequencerSignals_ && session_.hasSequencer())
        session_.sequencer().removeListener(sequencerSignals_.get());
    // A window whose creation failed half-way has nothing trustworthy to save.
    if (created_) saveState();
    // The editors go before the sequencer they listen to.
    editors_.reset();
    session_.release();
}

void TMainWnd::saveState() {
    // The tray icons go first, once the tray lands.
    session_.savePlaylistAndLine();
    session_.saveOutputSettings();
    // The mixer, "timer2" and the per-folder equaliser preset: with their windows.
    storePlace();
    if (editors_) {
        std::string why;
        if (!editors_->saveAll(&why)) logLine("Playlist editors not all saved: " + why);
    }
    storeToolWindowsClosed();
}

void TMainWnd::storeToolWindowsClosed() {
    // No tool window is open yet: none is to be reopened.
    for (const char* key :
         {"open_eq", "open_ds", "open_info", "open_setup", "open_cddb", "open_timer"})
        storeBool(key, false);
}

}  // namespace sv::app
