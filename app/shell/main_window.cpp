// TMainWnd. Rules kept here:
// - Creation runs in the fixed order of start-up, because later steps use
//   what earlier ones set up; steps that belong to windows, skins and tools
//   still to come are marked where they will go.
// - Shutdown runs once, in its fixed order, and every state file it writes is
//   replaced atomically, so a kill during shutdown leaves old or new files.
// - Everything runs on the main thread: engine threads reach the window only
//   through the message bridge, other programs only through the request socket.
#include "app/shell/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <ctime>

#include "app/shell/error_report.h"
#include "app/shell/playlist_state.h"
#include "app/shell/runtime_folder.h"
#include "engine/engine.h"
#include "id3/id3.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace sv::shell {

namespace {

constexpr const char* kProductName = "Sonvel";
constexpr const char* kRegistryKey = "Software\\Dranto\\Sonvel";
constexpr int kAboveNormalPriority = 1;
constexpr int kWinState = 0;  // the compact skin comes with the skin work

bool testHooksEnabled() {
    const char* value = std::getenv("SONVEL_TEST_HOOKS");
    return value && std::string_view(value) == "1";
}

QString timeText(int32_t ms) {
    const int32_t seconds = std::max(ms, 0) / 1000;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// Settings are stored only when they change: each store replaces config.dat
// with a synced file, and shutdown would otherwise pay for a dozen of them.
void storeInt(const std::string& key, int32_t value) {
    if (configInt(key.c_str(), value ^ 1) != value) setConfigInt(key.c_str(), value);
}

void storeBool(const std::string& key, bool value) {
    const int32_t stored = value ? -1 : 0;
    if (configBool(key.c_str(), value ? 0 : -1) != stored) setConfigBool(key.c_str(), stored);
}

std::string stateKey(int winState, const char* side) {
    return "state" + std::to_string(winState) + "_" + side;
}

}  // namespace

TMainWnd::TMainWnd(StartupContext context)
    : context_(std::move(context)), files_(context_.perUserFolder) {
    setObjectName("MainWnd");
}

TMainWnd::~TMainWnd() {
    FormDestroy();
}

void TMainWnd::FormCreate() {
    // 1. Shuffle draws from the clock.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // 2. Qt has no hidden owner window: the main window alone decides about a
    //    taskbar button.
    // 3. From here on, exceptions that reach the message loop are logged.
    context_.application->installExceptionHandler();
    // 4. Every setting of the front end lives in section "Sonvel" of config.dat.
    setConfigMode(kProductName, 1);
    // 5. Seek slider maximum 0: the slider comes with the skin.
    // 6. Item icons and the "missing" overlay: with the playlist editor.
    // 7.
    sv::setThreadPriority(kAboveNormalPriority);
    // The main window's "handle": the target engine threads post to.
    bridge_ = std::make_unique<MessageBridge>(
        [this](const EngineMessage& message) { handleEngineMessage(message); }, this);
    // 8.
    initPlugins();
    for (const char* name : {"vis", "winampvis", "insampler"}) startPlugin(name, bridge_->target());
    // 9. The player starts with no stream and no current file; it is made
    //    with the playlist it plays, in step 13.
    // 10. outParams, dspData, remTime, l2Group, loops, shuffle, fades, skips,
    //     visData: read where they are used, as that work lands.
    const bool playWanted = context_.switches.playWanted(configBool("autoStart", -1) != 0);
    // 11. Registry errors are not reported.
    auto& registry = sv::RegistryStore::user();
    if (registry.readString(kRegistryKey, "ExePath") != context_.executablePath)
        registry.writeString(kRegistryKey, "ExePath", context_.executablePath);
    // 12. Skin ("skin", default "Default") and "winstate": until the skins land
    //     the window is plain, and no skin can fail to load.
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
    // 13. curFileN and curGroupN start at -1 (nothing selected).
    current_ = std::make_unique<CurrentPlaylist>();
    favorites_ = makePlaylist();
    recent_ = makePlaylist();
    player_ = std::make_unique<SimplePlayer>(*current_, bridge_->target());
    player_->setPlayWanted(playWanted);
    // 14. Engine notifications (handled as the notifications work lands).
    for (uint32_t message : {RE_File_Info, BC_Mixer_Change, BC_Pl_Change, BC_CD_Loaded})
        addBroadcastFilter(bridge_->target(), message);
    // 15.
    debugAddThread("Main thread", sv::currentThreadId(), nullptr);
    // 16. Equaliser preset source and the mixer: with the equaliser.
    // 17. Volume indicator popup: with the window behaviour work.
    // 18. "timer2": with the timer window.
    // 19. Tray buttons and animated tray icon: with the tray.
    // 20. An empty title shows the product name.
    setCaption({});
    // 21. Apply the settings (hot keys, tray, language): with the settings work.
    // 22.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int left =
        configInt(stateKey(kWinState, "left").c_str(), screen.center().x() - width() / 2);
    const int top =
        configInt(stateKey(kWinState, "top").c_str(), screen.center().y() - height() / 2);
    move(left, top);
    if (configBool(("Topmost_" + std::to_string(kWinState)).c_str(), kWinState != 0 ? -1 : 0))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    // 23.
    setCaption("Loading...");
    // 24. A missing, foreign or damaged file gives a new empty playlist.
    files_.removeStaleTemporaries();
    loadBinaryPlaylist(current_->get(), files_.playlist());
    current_->ensureNotEmpty();
    // 25. Stale CD contents: with the CD drives.
    // 26.
    openCommandLinePaths();
    // 27.
    plCalcTimes(current_->get());
    // 28.
    selectSavedLine(selectedByBatch_ >= 0);
    // 29. The favourites file exists from now on.
    std::string why;
    if (!ensureFileExists(files_.favorites(), &why)) logLine("favorite.m3u: " + why);
    loadTextPlaylist(favorites_.get(), files_.favorites());
    //     Its description and the information queries come with the engine
    //     notifications of the front end.
    // 30.
    loadBinaryPlaylist(recent_.get(), files_.recent());
    // 31. F1 in menus and drag and drop: with the menus and the playlist editor.
    // 32.
    restoreEditors();
    // 33. "open_eq" … "open_timer": with the tool windows.
    // 34.
    if (!configBool("seenAbout", 0)) {
        storeBool("seenAbout", true);
        runCommand("about", 0);
    }
    positionTimer_ = new QTimer(this);
    connect(positionTimer_, &QTimer::timeout, this, &TMainWnd::showPosition);
    positionTimer_->start(250);
    created_ = true;
    listenForRequests();
    ready_ = true;
}

void TMainWnd::openCommandLinePaths() {
    const auto& paths = context_.switches.paths();
    if (paths.empty()) return;
    const int32_t flags = context_.switches.openFlags();
    openBegin(flags);
    for (const std::string& path : paths)
        openAdd(absolutePath(path, context_.workingFolder), flags);
    openEnd(flags);
}

void TMainWnd::selectSavedLine(bool selectedByCommandLine) {
    if (selectedByCommandLine) return;
    const int32_t saved = configInt("curFileN", 0);
    if (saved >= 0 && saved < current_->count() && current_->isPlayable(saved))
        player_->select(saved);
    else
        player_->select(current_->nextPlayable(0));
}

void TMainWnd::restoreEditors() {
    // Until the playlist editor lands, each restored state is kept as it was
    // read and written back at shutdown, so no editor is lost meanwhile.
    editors_ = readEditorFiles(files_.editors());
    for (const EditorFile& editor : editors_) restoredEditors_.push_back(editor.name);
}

void TMainWnd::listenForRequests() {
    requests_ = std::make_unique<ExternalRequestServer>(
        [this](const wire::Request& request) { return handleRequest(request); }, this);
    std::string why;
    if (!requests_->listen(context_.socketPath, &why)) logLine("External requests: " + why);
}

void TMainWnd::openBegin(int32_t flags) {
    selectedByBatch_ = -1;
    current_->openBegin(flags);
}

void TMainWnd::openAdd(std::string_view path, int32_t flags) {
    // Checked again once a relative path was made absolute: the engine's name
    // buffers would cut a longer one into another path.
    if (path.size() > wire::kMaxPathBytes) {
        logLine("Not opened, a path of 260 bytes or more: " + std::string(sv::cutUtf8(path, 80)) +
                "...");
        return;
    }
    current_->openAdd(path, flags);
}

void TMainWnd::openEnd(int32_t flags) {
    const int32_t line = current_->openEnd(flags);
    if (line < 0) return;
    if ((flags & openEnqueue) && (flags & openStart)) player_->setPlayWanted(true);
    selectedByBatch_ = line;
    player_->select(line);
}

std::string TMainWnd::runCommand(std::string_view command, int32_t) {
    // The command language arrives with the menus; "exit" is what other
    // programs need now.
    if (command == "exit") {
        QTimer::singleShot(0, this, &QWidget::close);
        return "ok";
    }
    if (!testHooksEnabled()) return {};
    if (command == "debug.state") return describeState();
    if (command.starts_with("debug.screenshot ")) {
        const QString file = QString::fromUtf8(command.substr(17).data(),
                                               static_cast<qsizetype>(command.size() - 17));
        return grab().save(file, "PNG") ? "ok" : "failed";
    }
    return {};
}

std::string TMainWnd::handleRequest(const wire::Request& request) {
    const int32_t argument = request.argument;
    switch (request.code) {
        case wire::kBeginOpen:
            openBegin(argument);
            break;
        case wire::kAddPath:
            if (auto path = wire::pathOf(request))
                openAdd(absolutePath(*path, context_.workingFolder), argument);
            break;
        case wire::kEndOpen:
            openEnd(argument);
            break;
        case wire::kRunCommand:
            return runCommand(request.text(), argument);
    }
    return {};
}

void TMainWnd::handleEngineMessage(const EngineMessage& message) {
    if (player_ && player_->handle(message)) return;
    if (message.number == RE_Error && message.block.size() >= 4 + 256 + 256) {
        const char* text = reinterpret_cast<const char*>(message.block.data()) + 4;
        logLine(std::string(text, strnlen(text, 256)) + ":\n" +
                std::string(text + 256, strnlen(text + 256, 256)));
    }
    // RE_File_Info, BC_Mixer_Change, BC_Pl_Change and BC_CD_Loaded: with the
    // engine notifications of the front end.
}

void TMainWnd::setCaption(const QString& text) {
    title_->setText(text.isEmpty() ? QString(kProductName) : text);
}

void TMainWnd::showPosition() {
    // "Loading..." stays until start-up is over; then the current file's name.
    const int32_t line = player_->currentLine();
    if (line >= 0) {
        const std::string_view name = sv::path::fileName(plGetName(current_->get(), line));
        const std::string_view title = sv::path::removeExtension(name);
        setCaption(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    } else if (ready_) {
        setCaption({});
    }
    position_->setText(timeText(player_->positionMs()) + " / " + timeText(player_->lengthMs()));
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
    ready_ = false;
    if (positionTimer_) positionTimer_->stop();
    if (requests_) requests_->close();
    // A window whose creation failed half-way has nothing trustworthy to save.
    if (created_) saveState();
    if (player_) player_->close();
    player_.reset();
    current_.reset();
    favorites_.reset();
    recent_.reset();
    if (bridge_) {
        freePlugins();
        id3v2DoBatch(nullptr);
    }
    bridge_.reset();
}

void TMainWnd::saveState() {
    // 1. Tray icons: with the tray.
    // 2.
    std::string why;
    if (!saveBinaryPlaylist(current_->get(), files_.playlist(), &why))
        logLine("playlist.dat not saved: " + why);
    // 3.
    storeInt("curFileN", player_->currentLine());
    // 4. to 6. Mixer, "timer2", per-folder equaliser preset: with their windows.
    // 7.
    storeInt(stateKey(kWinState, "left"), x());
    storeInt(stateKey(kWinState, "top"), y());
    // 8.
    if (!saveEditorFiles(files_.editors(), editors_, restoredEditors_, &why))
        logLine("Playlist editors not all saved: " + why);
    // 9. and 10. No tool window is open yet: none is to be reopened.
    for (const char* key :
         {"open_eq", "open_ds", "open_info", "open_setup", "open_cddb", "open_timer"})
        storeBool(key, false);
    // 11. follows in FormDestroy: playlists, plug-ins, pending tag writes.
}

std::string TMainWnd::describeState() const {
    std::string text = "ready=" + std::to_string(ready_ ? 1 : 0) + "\n";
    const int32_t count = current_ ? current_->count() : 0;
    text += "lines=" + std::to_string(count) + "\n";
    text += "curFileN=" + std::to_string(player_ ? player_->currentLine() : -1) + "\n";
    text += "playWanted=" + std::to_string(player_ && player_->playWanted() ? 1 : 0) + "\n";
    text += "playing=" + std::to_string(player_ && player_->playing() ? 1 : 0) + "\n";
    for (int32_t line = 0; line < count && line < 64; ++line)
        text += "line=" + std::to_string(plGetRec(current_->get(), line)->level) + " " +
                plGetName(current_->get(), line) + "\n";
    return text;
}

}  // namespace sv::shell
