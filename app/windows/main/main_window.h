// The main window TMainWnd: a skinned window in a normal and a compact form
// ("winstate" 0 and 1). It brings the session up in the fixed order of
// start-up, shows the current file and its times on the labels its skin
// places, runs a skin control's action as a command, and releases everything
// in the fixed order of shutdown.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands/command_table.h"
#include "app/commands/window_requests.h"
#include "app/controls/base_skin_window.h"
#include "app/controls/s_label.h"
#include "app/core/engine_message.h"
#include "app/core/sequencer_view.h"
#include "app/core/session.h"
#include "app/core/switches.h"
#include "app/menus/menu_builder.h"
#include "app/menus/menu_presenter.h"
#include "app/skin/skin_loader.h"
#include "app/windows/main/main_menu_sources.h"

class QMouseEvent;
class QTimer;

namespace sv::app {

class MainWindowDrops;
class PlaylistEditors;
class SeekBar;
class SequencerSignals;

struct StartupContext {
    Switches switches{{}};
    std::string executablePath;
    std::string perUserFolder;
    std::string workingFolder;  // relative command-line paths are taken from here
    std::string skinHome;       // the folder whose skins/ holds the main skins
    uint32_t engineTarget = 0;  // the target engine threads post the main window's messages to
};

// Neither the chosen skin nor "default" could be loaded: the program cannot
// show its main window.
class SkinLoadFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TMainWnd : public controls::TBaseSkinWindow,
                 private WindowRequests,
                 private MenuRequests,
                 private MenuAnchors,
                 private DialogRequests,
                 private DocumentLauncher,
                 private SequencerView {
    Q_OBJECT
  public:
    explicit TMainWnd(StartupContext context);
    ~TMainWnd() override;

    // The creation handler: every phase in its order. Throws what a phase
    // throws; SkinLoadFailed when no skin loads.
    void FormCreate();

    Session& session() { return session_; }
    // The command language; buttons, keys and menu items of every window run
    // their commands here.
    std::string runCommand(std::string_view command, int32_t origin) {
        return commands_.runCommand(command, origin);
    }
    void handleEngineMessage(const EngineMessage& message);

    // Runs the control's `action`, or `action1` when alternate, with origin 0.
    void DoAction(const skin::TSkinCtl& control, bool alternate) override;
    // The skinned-window part, then the main window's own skin step.
    void ApplySkin() override;

    // "set window state": 0 the normal skin, 1 the compact one, each at its
    // own stored place and with its own always-on-top.
    void setWindowState(int state);
    int windowState() const { return winState_; }
    // Shows the time labels now (the timer does so every 500 ms); held
    // while a seek is under way.
    void showTimes();

  signals:
    // Shutdown begins: nothing from outside may reach the session any more.
    void closing();
    // What play sequencing tells later windows (SequencerListener), on the
    // main thread in the sequencer's order.
    void currentLineChanged(int line, int group);
    void playlistRefreshed();
    void lineChanged(int line);
    void totalsChanged();
    void beforeNewPlaylist();
    void descriptionArrived(const QString& path, const QString& description, int timeMs);
    void streamOpened(int flags, int videoWidth, int videoHeight, const QString& file);
    // The 16-byte block: control, volume, balance, mute.
    void mixerChanged(const QByteArray& block);
    void masterVolumeChanged(int volume, bool mute);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Creation phases.
    void startEngine();
    void loadSkins();
    void createPlaylists();
    void showAtSavedPlace();
    void loadSavedState();
    void greetOnFirstStart();
    void startTimer();

    // WindowRequests.
    void closeMainWindow() override;
    void minimizeMainWindow() override;
    void restoreMainWindow() override;
    bool mainWindowShowing() const override;
    void toggleAllHidden() override;
    bool allHidden() const override { return allHidden_; }
    void toggleWindowState() override;
    void toggleAlwaysOnTop() override;
    bool alwaysOnTop() const override;
    bool switchSkin(std::string_view name, std::string& error) override;
    bool openToolWindow(std::string_view kind) override;
    void openPlaylistEditor(bool currentPlaylist, std::string_view path) override;
    void showVolumeIndicator() override;
    bool saveScreenshot(const std::string& file) override;
    bool saveScreenPicture(const std::string& file) override;
    // MenuRequests, and MenuAnchors for the presenter that shows them.
    void showMenu(std::string_view name, int32_t origin) override;
    bool controlAnchor(const QString& name, QPoint& at, QString& align) const override;
    bool labelRect(const QString& name, QRect& rect) const override;
    void createMenus();
    // DialogRequests.
    bool chooseFolder(const std::string& title, std::string& folder, int* openMode) override;
    bool chooseFiles(const std::string& filter, std::vector<std::string>& files,
                     int* openMode) override;
    void showNotice(const std::string& text, int kind) override;
    void showMessage(const std::string& text, int kind) override;
    // DocumentLauncher.
    bool openFile(const std::string& path) override;
    bool openUrl(const std::string& url) override;
    // SequencerView.
    void showTitles(const std::string& groupTitle, const std::string& fileTitle) override;
    void setSeekMaximum(int32_t ms) override;
    void setSeekPosition(int32_t ms) override;
    void setSeekEnabled(bool enabled) override;
    void showStreamTitle(const std::string& description) override;
    void showInformation(const std::string& text) override;
    void showError(const std::string& text) override;
    int32_t chooseDiscOpenFlags(const std::string& drive) override;
    void visualisationClosed() override;
    // The sequencer's news for the window itself: the open list menus and
    // the volume indicator.
    void followSequencer();
    void createDrops();

    controls::TSLabel* addLabel(const char* name, controls::LabelMode mode);
    void applyAlwaysOnTop(bool on);
    void showLabelsOfSkin();
    void onTimer();
    void moveTitles();
    void runTitleTimerWhenShown();
    // The title lines and their tooltips from groupTitle_ and fileTitle_.
    void showTitleLines();
    void showTitleTooltips();
    void titleMouseUp(controls::TSLabel& title, const QMouseEvent& event);
    void editTitle(controls::TSLabel& title, int32_t line);
    void toggleRemainingTime();
    void connectSeekBar();
    void seekBarDragged();
    void setCaption(const QString& text);
    bool closeQuery();
    void FormDestroy();
    void saveState();
    void storePlace();
    void storeToolWindowsClosed();

    StartupContext context_;
    Session session_;
    Commands commands_;
    skin::SkinSet skins_;
    std::unique_ptr<MainMenuSources> menuSources_;
    std::unique_ptr<MenuBuilder> menuBuilder_;
    std::unique_ptr<MenuPresenter> menuPresenter_;
    int winState_ = 0;
    bool allHidden_ = false;
    bool stateApplied_ = false;  // the first "set window state" has run
    std::string posFormat_ = "%s", totalFormat_ = "%s", plTotalFormat_ = "%s";
    int64_t runningMs_ = 0;  // the timer's running count
    QString caption_;
    QString streamTitle_;                 // the open stream's description, for the caption
    std::string groupTitle_, fileTitle_;  // as the sequencer last showed them
    bool created_ = false;
    bool released_ = false;
    controls::TSLabel *l1_ = nullptr, *l2_ = nullptr;  // marquee titles
    controls::TSLabel *pos_ = nullptr, *total_ = nullptr, *plTotal_ = nullptr;
    SeekBar* seekBar_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* titleTimer_ = nullptr;  // moves the titles while the window shows
    MainWindowDrops* drops_ = nullptr;
    // Registered with the sequencer from createPlaylists until release.
    std::unique_ptr<SequencerSignals> sequencerSignals_;
    std::unique_ptr<PlaylistEditors> editors_;  // from createPlaylists to FormDestroy
};

}  // namespace sv::app
