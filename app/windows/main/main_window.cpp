// TMainWnd. Rules kept here:
// - Creation runs in the fixed order of start-up, because later phases use
//   what earlier ones set up; what belongs to windows, skins and tools still to
//   come is named in the phase where it will go.
// - Shutdown runs once, in its fixed order; the session replaces every state
//   file atomically, so a kill during shutdown leaves old or new files.
// - The window acts on the session only at start-up and shutdown; a user's
//   action runs a command. Everything runs on the main thread: engine threads
//   reach the window only through the message bridge, other programs only
//   through the request socket.
#include "app/windows/main/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/stored_settings.h"
#include "engine/engine.h"
#include "platform/path.h"

namespace sv::app {

namespace {

constexpr const char* kProductName = "Sonvel";
constexpr int kWinState = 0;  // the compact skin comes with the skin work
constexpr int kPositionIntervalMs = 250;

QString timeText(int32_t ms) {
    const int32_t seconds = std::max(ms, 0) / 1000;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

std::string stateKey(int winState, const char* side) {
    return "state" + std::to_string(winState) + "_" + side;
}

}  // namespace

TMainWnd::TMainWnd(StartupContext context)
    : context_(std::move(context)),
      session_(context_.perUserFolder),
      commands_(session_, static_cast<WindowRequests&>(*this)) {
    setObjectName("MainWnd");
}

TMainWnd::~TMainWnd() {
    FormDestroy();
}

void TMainWnd::FormCreate() {
    // Qt has no hidden owner window: the main window alone decides about a
    // taskbar button.
    startEngine();
    buildWidgets();
    createPlaylists();
    showAtSavedPlace();
    setCaption("Loading...");
    loadSavedState();
    greetOnFirstStart();
    startPositionTimer();
    created_ = true;
    session_.finishStartup();
}

void TMainWnd::startEngine() {
    Session::useProgramSettings();
    // The seek slider (maximum 0), item icons and the "missing" overlay come
    // with the skin and the playlist editor.
    session_.startEngine(context_.engineTarget);
    Session::recordExecutablePath(context_.executablePath);
}

void TMainWnd::buildWidgets() {
    // The skin ("skin", default "Default") and "winstate" are loaded here once
    // the skins land; until then the window is plain, and no skin can fail.
    setWindowTitle(kProductName);
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName("title");
    QFont titleFont = title_->font();
    titleFont.setPointSize(titleFont.pointSize() + 3);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    position_ = new QLabel(timeText(0), this);
    position_->setObjectName("position");
    layout->addWidget(title_);
    layout->addWidget(position_);
    resize(360, 110);
}

void TMainWnd::createPlaylists() {
    session_.createPlaylists(context_.switches);
    session_.listenToEngineNotifications();
    // The equaliser's preset source and the mixer, the volume indicator,
    // "timer2", the tray buttons and the animated tray icon come with their
    // windows; so does applying the settings (hot keys, tray, language).
}

void TMainWnd::showAtSavedPlace() {
    setCaption({});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int left =
        configInt(stateKey(kWinState, "left").c_str(), screen.center().x() - width() / 2);
    const int top =
        configInt(stateKey(kWinState, "top").c_str(), screen.center().y() - height() / 2);
    move(left, top);
    if (configBool(("Topmost_" + std::to_string(kWinState)).c_str(), kWinState != 0 ? -1 : 0))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
}

void TMainWnd::loadSavedState() {
    session_.loadCurrentPlaylist();
    session_.openCommandLinePaths(context_.switches, context_.workingFolder);
    session_.selectStartLine();
    session_.loadFavoritesAndRecent();
    // F1 in menus and drag and drop come with the menus and the playlist editor.
    session_.restoreEditors();
    // "open_eq" … "open_timer" reopen the tool windows here once they land.
}

void TMainWnd::greetOnFirstStart() {
    // "seenAbout" says the user has seen the about window: the window stores
    // it when it is shown. Until it lands "about" shows nothing, and the
    // greeting stays due.
    if (configBool("seenAbout", 0)) return;
    runCommand("about", 0);
}

void TMainWnd::startPositionTimer() {
    positionTimer_ = new QTimer(this);
    connect(positionTimer_, &QTimer::timeout, this, &TMainWnd::showPosition);
    positionTimer_->start(kPositionIntervalMs);
}

void TMainWnd::handleEngineMessage(const EngineMessage& message) {
    session_.handleEngineMessage(message);
}

void TMainWnd::closeMainWindow() {
    QTimer::singleShot(0, this, &QWidget::close);
}

bool TMainWnd::saveScreenshot(const std::string& file) {
    return grab().save(QString::fromStdString(file), "PNG");
}

void TMainWnd::setCaption(const QString& text) {
    title_->setText(text.isEmpty() ? QString(kProductName) : text);
}

void TMainWnd::showPosition() {
    // "Loading..." stays until start-up is over; then the current file's name.
    const int32_t line = session_.currentLine();
    if (line >= 0) {
        const std::string name = session_.lineName(line);
        const std::string_view title = sv::path::removeExtension(sv::path::fileName(name));
        setCaption(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    } else if (session_.ready()) {
        setCaption({});
    }
    position_->setText(timeText(session_.positionMs()) + " / " + timeText(session_.lengthMs()));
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
    if (positionTimer_) positionTimer_->stop();
    // A window whose creation failed half-way has nothing trustworthy to save.
    if (created_) saveState();
    session_.release();
}

void TMainWnd::saveState() {
    // The tray icons go first, once the tray lands.
    session_.savePlaylistAndLine();
    session_.saveOutputSettings();
    // The mixer, "timer2" and the per-folder equaliser preset: with their windows.
    storePlace();
    session_.saveEditors();
    storeToolWindowsClosed();
}

void TMainWnd::storePlace() {
    storeInt(stateKey(kWinState, "left"), x());
    storeInt(stateKey(kWinState, "top"), y());
}

void TMainWnd::storeToolWindowsClosed() {
    // No tool window is open yet: none is to be reopened.
    for (const char* key :
         {"open_eq", "open_ds", "open_info", "open_setup", "open_cddb", "open_timer"})
        storeBool(key, false);
}

}  // namespace sv::app
